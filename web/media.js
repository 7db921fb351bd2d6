// What a media page tells the system: the Media Session (the title and a
// still as artwork for the lock screen and a headset's buttons, play, pause,
// moves, and the place in the show), and a screen wake lock while the show
// plays, asked for again when the page comes back (a hidden page loses it).
// Each is left out where the browser has none.
//
// `player` as for the controls; update(playing) is called every frame.
'use strict';

window.vorlanthMedia = (player) => {
  const kSeekStepS = 5;
  const session = navigator.mediaSession;
  const now = () => Math.min(player.lengthMs, Math.max(0, player.timeMs()));
  if (session && window.MediaMetadata) {
    session.metadata = new MediaMetadata({
      title: 'Vorlanth',
      artist: 'a real-time winter demo',
      artwork: [{src: 'poster.png', sizes: '800x600', type: 'image/png'}],
    });
    const pauseIf = (paused) => () => {
      if (player.paused() === paused) player.togglePause();
    };
    const handlers = {
      play: pauseIf(true),
      pause: pauseIf(false),
      seekto: (details) => player.moveTo(details.seekTime * 1000),
      seekbackward: (details) => player.moveTo(now() - (details.seekOffset || kSeekStepS) * 1000),
      seekforward: (details) => player.moveTo(now() + (details.seekOffset || kSeekStepS) * 1000),
    };
    for (const [action, handler] of Object.entries(handlers)) {
      try {
        session.setActionHandler(action, handler);
      } catch (e) {
        // This browser has no such action.
      }
    }
  }

  // The wake lock: wanted while the show plays on a visible page. A refusal
  // is final until the page comes back.
  let lock = null, asking = false, refused = false;
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) refused = false;
  });
  function holdScreen(wanted) {
    if (!navigator.wakeLock) return;
    if (wanted && !lock && !asking && !refused) {
      asking = true;
      navigator.wakeLock.request('screen').then((sentinel) => {
        asking = false;
        lock = sentinel;
        sentinel.addEventListener('release', () => {
          if (lock === sentinel) lock = null;
        });
      }, () => {
        asking = false;
        refused = true;
      });
    } else if (!wanted && lock) {
      const held = lock;
      lock = null;
      held.release().catch(() => {});
    }
  }

  // The position state once a second and at every pause, resume and move.
  let told = {at: -Infinity, paused: null, ms: 0};
  function update(playing) {
    const paused = player.paused(), ms = now(), wall = performance.now();
    holdScreen(playing && !paused && !document.hidden);
    if (!session) return;
    const expected = told.ms + (told.paused ? 0 : wall - told.at);
    if (paused === told.paused && wall - told.at < 1000 && Math.abs(ms - expected) < 500) return;
    told = {at: wall, paused, ms};
    session.playbackState = paused ? 'paused' : 'playing';
    if (session.setPositionState)
      session.setPositionState({duration: player.lengthMs / 1000, playbackRate: 1, position: ms / 1000});
  }
  return {update};
};
