// The controls for hands: play and pause, a seek bar with the show's
// chapters (its scene windows) on it, the time, volume and mute, a link to
// the moment, the readout and fullscreen. They appear on a tap or a mouse
// move and fade after a few seconds of play; a tap toggles them, a double tap
// pauses, a drag along the bar moves the show to the time under the finger.
// The keys stay the program's; M mutes. The bar is a slider for screen
// readers, its value said as "1 minute 23 seconds, the lit ship".
//
// `player`: lengthMs, chapters [{startMs, title}], timeMs(), paused(),
// moveTo(ms), and the player's keys togglePause() (Space), toggleReadout()
// (Tab) and toggleFullscreen() (F), setVolume(0..1), say(text).
'use strict';

window.vorlanthControls = (player) => {
  const kFadeMs = 3000;
  // Two taps this close together are a double tap.
  const kDoubleTapMs = 350;
  // A touch that moves farther than this is no tap.
  const kTapSlopPx = 12;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const seek = document.getElementById('seek');
  const done = document.getElementById('seek-done');
  const knob = document.getElementById('seek-knob');
  const time = document.getElementById('time');
  const chapterName = document.getElementById('chapter');
  const play = document.getElementById('play');
  const mute = document.getElementById('mute');
  const volume = document.getElementById('volume');
  const {clock, spoken, link, chapterAt} = window.vorlanthTime;

  // The buttons' pictures, drawn in the text's colour (no font has them all).
  const icons = {
    play: 'M8 5v14l11-7z',
    pause: 'M6 5h4v14H6zm8 0h4v14h-4z',
    sound: 'M3 9v6h4l5 5V4L7 9zm13.5 3A4.5 4.5 0 0 0 14 8v8a4.5 4.5 0 0 0 2.5-4z',
    muted: 'M3 9v6h4l5 5V4L7 9zm11.6 0 2.4 2.4 2.4-2.4 1.1 1.1-2.4 2.4 2.4 2.4-1.1 1.1-2.4-2.4-2.4 2.4-1.1-1.1 ' +
           '2.4-2.4-2.4-2.4z',
    link: 'M8 16a4 4 0 0 1 0-8h3v2H8a2 2 0 0 0 0 4h3v2zm5-8h3a4 4 0 0 1 0 8h-3v-2h3a2 2 0 0 0 0-4h-3zm-5 3h8v2H8z',
    readout: 'M11 7h2v2h-2zm0 4h2v6h-2zm1-9a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 18a8 8 0 1 1 0-16 8 8 0 0 1 0 16z',
    fullscreen: 'M5 5h5v2H7v3H5zm9 0h5v5h-2V7h-3zM5 14h2v3h3v2H5zm12 0h2v5h-5v-2h3z',
  };
  const picture = (button, icon) => {
    button.innerHTML = `<svg viewBox="0 0 24 24" aria-hidden="true"><path d="${icons[icon]}"/></svg>`;
  };

  seek.setAttribute('aria-valuemax', `${Math.floor(player.lengthMs / 1000)}`);
  for (const chapter of player.chapters) {
    const mark = document.createElement('div');
    mark.className = 'chapter-mark';
    mark.style.left = `${100 * chapter.startMs / player.lengthMs}%`;
    mark.title = `${clock(chapter.startMs)} ${chapter.title}`;
    mark.dataset.startMs = chapter.startMs;
    seek.insertBefore(mark, done);
  }

  // Shown, and hidden again after kFadeMs of play (held, they stay). They
  // come only when asked for, so that the picture is the picture until then.
  let fadeTimer = 0, dragging = false;
  function show() {
    document.body.classList.add('controls-shown');
    clearTimeout(fadeTimer);
    fadeTimer = setTimeout(() => {
      if (!player.paused() && !dragging) document.body.classList.remove('controls-shown');
    }, kFadeMs);
  }
  function hide() {
    clearTimeout(fadeTimer);
    document.body.classList.remove('controls-shown');
  }

  let muted = false;
  function applyVolume() {
    player.setVolume(muted ? 0 : Number(volume.value));
    mute.setAttribute('aria-pressed', `${muted}`);
    picture(mute, muted || Number(volume.value) === 0 ? 'muted' : 'sound');
  }
  function toggleMute() {
    muted = !muted;
    applyVolume();
  }

  // The time under a pointer at `x` on the bar.
  function timeAt(x) {
    const box = seek.getBoundingClientRect();
    return Math.round(Math.min(1, Math.max(0, (x - box.left) / box.width)) * player.lengthMs);
  }
  function seekTo(x) {
    player.moveTo(timeAt(x));
    update();
  }
  seek.addEventListener('pointerdown', (event) => {
    dragging = true;
    seek.setPointerCapture(event.pointerId);
    seekTo(event.clientX);
    show();
    event.stopPropagation();
  });
  seek.addEventListener('pointermove', (event) => {
    if (dragging) seekTo(event.clientX);
  });
  const endDrag = () => {
    dragging = false;
    show();
  };
  seek.addEventListener('pointerup', endDrag);
  seek.addEventListener('pointercancel', endDrag);

  // A button pressed with a pointer gives the focus back, so that the keys
  // (Space above all) go on to the show and do not press the button again.
  const buttons = {
    play: () => player.togglePause(),
    mute: toggleMute,
    link: () => {
      const address = new URL(location.href);
      address.searchParams.set('t', link(player.timeMs()));
      const text = address.toString();
      const told = (copied) => player.say(copied ? `A link to this moment (${clock(player.timeMs())}) is copied: ${text}`
                                                 : `A link to this moment: ${text}`);
      if (navigator.clipboard) navigator.clipboard.writeText(text).then(() => told(true), () => told(false));
      else told(false);
    },
    readout: () => player.toggleReadout(),
    fullscreen: () => player.toggleFullscreen(),
  };
  for (const [id, action] of Object.entries(buttons)) {
    const button = document.getElementById(id);
    button.addEventListener('click', (event) => {
      action();
      if (event.detail > 0) button.blur();
      show();
    });
  }
  volume.addEventListener('input', () => {
    muted = false;
    applyVolume();
    show();
  });
  volume.addEventListener('change', () => volume.blur());
  window.addEventListener('keydown', (event) => {
    if (event.key.toLowerCase() !== 'm' || event.ctrlKey || event.metaKey || event.altKey || event.repeat) return;
    toggleMute();
    show();
  });

  // A mouse shows the controls as it moves; a touch on the picture is a tap
  // (the controls on or off) or the second of a double tap (pause).
  let lastTap = -Infinity, touchStart = null, lastPointer = 'mouse';
  // WebKit sends a move that moved nothing when what lies under a still
  // pointer changes (the start screen going after its click): only a pointer
  // that moved counts.
  stage.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'mouse' && (event.movementX || event.movementY)) show();
  });
  canvas.addEventListener('pointerdown', (event) => {
    lastPointer = event.pointerType;
    if (event.pointerType !== 'mouse') touchStart = {x: event.clientX, y: event.clientY};
  });
  canvas.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'mouse' || !touchStart) return;
    const moved = Math.hypot(event.clientX - touchStart.x, event.clientY - touchStart.y);
    touchStart = null;
    if (moved > kTapSlopPx) return;
    const now = performance.now();
    if (now - lastTap < kDoubleTapMs) {
      lastTap = -Infinity;
      player.togglePause();
      show();
    } else {
      lastTap = now;
      if (document.body.classList.contains('controls-shown')) hide();
      else show();
    }
  });
  // A mouse's double click is fullscreen, as before; a touch's is the pause.
  canvas.addEventListener('dblclick', () => {
    if (lastPointer === 'mouse') player.toggleFullscreen();
  });

  // Every frame: the bar, the time and the chapter; the slider's spoken value
  // and the buttons' names as they change.
  let said = '', wasPaused = false;
  function update() {
    const ms = Math.min(player.lengthMs, Math.max(0, player.timeMs()));
    const share = `${100 * ms / player.lengthMs}%`;
    done.style.width = share;
    knob.style.left = share;
    const chapter = chapterAt(player.chapters, ms);
    time.textContent = `${clock(ms)} / ${clock(player.lengthMs)}`;
    const paused = player.paused();
    // Shown while held, they fade again once the show goes on.
    if (paused !== wasPaused && !paused && document.body.classList.contains('controls-shown')) show();
    wasPaused = paused;
    const valueText = `${spoken(ms)}, ${chapter.title}`;
    if (valueText + paused !== said) {
      said = valueText + paused;
      chapterName.textContent = chapter.title;
      seek.setAttribute('aria-valuenow', `${Math.floor(ms / 1000)}`);
      seek.setAttribute('aria-valuetext', valueText);
      play.setAttribute('aria-label', paused ? 'Play (Space)' : 'Pause (Space)');
      picture(play, paused ? 'play' : 'pause');
    }
  }
  function frame() {
    update();
    requestAnimationFrame(frame);
  }

  for (const id of ['link', 'readout', 'fullscreen']) picture(document.getElementById(id), id);
  applyVolume();
  requestAnimationFrame(frame);
};
