// Times of the show as the page reads and says them: the address's ?t= in
// milliseconds (83000), seconds (83s) or minutes and seconds (1m23s); the
// clock on the controls (1:23); the spoken form for screen readers (1 minute
// 23 seconds); and the chapter (the scene window) a time falls in.
'use strict';

window.vorlanthTime = (() => {
  // Milliseconds, or null for text that is none of the three forms.
  function parse(text) {
    const ms = /^\d{1,9}$/.exec(text);
    if (ms) return Number(text);
    const clock = /^(?:(\d{1,4})m)?(?:(\d{1,6}(?:\.\d{1,3})?)s)?$/.exec(text);
    if (!clock || (clock[1] === undefined && clock[2] === undefined)) return null;
    return Math.round((Number(clock[1] || 0) * 60 + Number(clock[2] || 0)) * 1000);
  }

  const wholeSeconds = (ms) => Math.max(0, Math.floor(ms / 1000));

  function clock(ms) {
    const s = wholeSeconds(ms);
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  }

  // The address's form: 1m23s, or 45s under a minute.
  function link(ms) {
    const s = wholeSeconds(ms);
    return s >= 60 ? `${Math.floor(s / 60)}m${s % 60}s` : `${s}s`;
  }

  function spoken(ms) {
    const s = wholeSeconds(ms), minutes = Math.floor(s / 60), seconds = s % 60;
    const unit = (n, name) => `${n} ${name}${n === 1 ? '' : 's'}`;
    if (!minutes) return unit(seconds, 'second');
    return seconds ? `${unit(minutes, 'minute')} ${unit(seconds, 'second')}` : unit(minutes, 'minute');
  }

  // The chapter showing at `ms`: the last one that starts at or before it.
  function chapterAt(chapters, ms) {
    let found = chapters[0];
    for (const chapter of chapters)
      if (chapter.startMs <= ms) found = chapter;
    return found;
  }

  return {parse, clock, link, spoken, chapterAt};
})();
