// The page around the show: checks for WebGL 2, downloads the data listed in
// files.json with a progress bar, decodes the music once, waits for a click
// or a key (sound needs one), puts the data in the program's file system and
// runs it with the address's options: ?t=MS, ?loop, ?scale=S, or ?still=MS
// (that one frame, drawn without waiting for a click, for tests). Every
// failure is one sentence on the page over the start screen.
'use strict';

(() => {
  const page = {
    state: 'loading',  // loading, ready, playing, still, ended, failed
    clicked: false,
    data: null,  // [{name, bytes}] once everything has arrived
    runtimeReady: false,
    started: false,
    music: null,  // the decoded AudioBuffer
    audio: null,  // the AudioContext the click started
    silent: null,  // the line that says the show plays silent, while it does
    times: {},  // performance.now() of click, data, first frame
  };
  const params = new URLSearchParams(location.search);
  const still = params.get('still');
  const lines = document.getElementById('lines');
  const bar = document.getElementById('progress-bar');
  const canvas = document.getElementById('canvas');

  function say(sentence, isError) {
    const line = document.createElement('li');
    line.textContent = sentence;
    if (isError) line.className = 'error';
    lines.appendChild(line);
    return line;
  }

  function fail(sentence) {
    if (page.state === 'failed') return;
    page.state = 'failed';
    document.body.dataset.state = 'failed';
    document.body.classList.remove('running');
    say(sentence, true);
  }

  // The program's command line from the address.
  function programArguments() {
    if (still !== null) return ['--still', still, 'page'];
    const args = [];
    if (params.has('t')) args.push('--start', params.get('t'));
    if (params.has('loop')) args.push('--loop');
    if (params.has('scale')) args.push('--scale', params.get('scale'));
    return args;
  }

  // One file, its progress counted into `progress`, checked against the
  // list's size. A pack comes gzipped (`file` ends in .gz) and is unpacked
  // here, whatever the server does; gzip's own check finds a damaged one.
  async function download(entry, progress) {
    let response;
    try {
      response = await fetch(entry.file);
    } catch (e) {
      throw new Error(`${entry.file}: ${e.message}`);
    }
    if (!response.ok) throw new Error(`${entry.file}: ${response.status} ${response.statusText}`);
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      chunks.push(value);
      progress(value.length);
    }
    let blob = new Blob(chunks);
    if (entry.file !== entry.name) {
      try {
        blob = await new Response(blob.stream().pipeThrough(new DecompressionStream('gzip'))).blob();
      } catch (e) {
        throw new Error(`damaged:${entry.file} does not unpack`);
      }
    }
    if (blob.size !== entry.size) throw new Error(`damaged:${entry.name} has ${blob.size} bytes, not ${entry.size}`);
    return new Uint8Array(await blob.arrayBuffer());
  }

  async function downloadData() {
    let list;
    try {
      const response = await fetch('files.json');
      if (!response.ok) throw new Error(`files.json: ${response.status} ${response.statusText}`);
      list = await response.json();
    } catch (e) {
      throw new Error(e.message.startsWith('files.json') ? e.message : `files.json: ${e.message}`);
    }
    const total = list.reduce((sum, entry) => sum + entry.bytes, 0);
    let received = 0;
    const progress = (n) => {
      received += n;
      bar.style.width = `${Math.min(100, 100 * received / Math.max(1, total)).toFixed(1)}%`;
    };
    return Promise.all(list.map(async (entry) => ({name: entry.name, bytes: await download(entry, progress)})));
  }

  // Decoded once, apart from any context that plays it.
  async function decodeMusic(bytes) {
    try {
      const decoder = new OfflineAudioContext(2, 1, 44100);
      page.music = await decoder.decodeAudioData(bytes.slice().buffer);
    } catch (e) {
      say(`The music could not be decoded (${e.message || e.name}); the show plays silent.`);
    }
  }

  function start() {
    if (page.started || page.state === 'failed' || !page.data || !page.runtimeReady) return;
    if (still === null && !page.clicked) return;
    page.started = true;
    const fs = Module['FS'];
    for (const {name, bytes} of page.data) {
      const folder = name.includes('/') ? name.slice(0, name.lastIndexOf('/')) : '';
      if (folder && !fs.analyzePath(folder).exists) fs.mkdir(folder);
      // The file takes the downloaded bytes as they are, without a copy.
      fs.writeFile(name, bytes, {canOwn: true});
    }
    page.data = null;
    if (page.music && page.audio && page.audio.state === 'running') {
      Module['vorlanthAudio'] = page.audio;
      Module['vorlanthMusic'] = page.music;
    } else if (page.music && page.audio) {
      page.silent = say('The browser gives the page no sound yet; the show plays silent until a click or a key ' +
                        'brings it.');
    }
    document.body.classList.add('running');
    Module['callMain'](programArguments());
  }

  // A context that does not start within 2 s (Firefox without a sound
  // output never settles resume()) leaves the show silent for now.
  function resumeAudio() {
    return Promise.race([page.audio.resume().catch(() => {}), new Promise((done) => setTimeout(done, 2000))]);
  }

  // The music joins the silent show once its context runs (a later gesture,
  // or a resume that settled late), at the show's place.
  function joinSound() {
    if (!page.silent || page.audio.state !== 'running') return;
    page.silent.remove();
    page.silent = null;
    Module['vorlanthAudio'] = page.audio;
    Module['vorlanthMusic'] = page.music;
    Module['_vorlanthJoinMusic']();
  }

  // The click or key: the audio context is made and started inside it, as
  // browsers allow sound only then; while the show plays silent, each later
  // one asks for sound again.
  function gesture(event) {
    if (still !== null) return;
    if (event.type === 'keydown' && (event.ctrlKey || event.metaKey || event.altKey)) return;
    if (page.clicked) {
      if (page.silent) resumeAudio().then(joinSound);
      return;
    }
    page.clicked = true;
    page.times.click = performance.now();
    document.getElementById('hint').textContent = page.data ? 'starting' : 'loading';
    const Context = window.AudioContext || window.webkitAudioContext;
    if (Context) {
      // On iOS the ring/silent switch would mute a page's sound otherwise.
      if (navigator.audioSession) navigator.audioSession.type = 'playback';
      page.audio = new Context();
      page.audio.addEventListener('statechange', joinSound);
      resumeAudio().then(start);
    } else {
      start();
    }
  }

  function onVorlanth(state, detail) {
    if (state === 'failed') {
      fail(`The show cannot start: ${detail}.`);
      return;
    }
    page.state = state;
    document.body.dataset.state = state;
    if (state === 'playing') {
      requestAnimationFrame(() => requestAnimationFrame(() => {
        page.times.firstFrame = performance.now();
      }));
    } else if (state === 'still') {
      say(`The frame at ${detail} ms is drawn.`);
    } else if (state === 'ended') {
      say('The show has ended; reload the page to watch it again.');
    }
  }

  // The program's own lines: warnings are said on the page, the rest go to
  // the console only (failures come through onVorlanth).
  function programLine(text) {
    console.warn(text);
    const warning = /^vorlanth: warning: (.*)$/.exec(text);
    if (warning) say(`Warning: ${warning[1]}.`);
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('This browser gives no WebGL 2, which the show needs: turn on hardware acceleration in its ' +
         'settings, or open the page in a current Firefox, Chrome or Safari.');
    return;
  }

  // The program is built for WebAssembly's SIMD (the picture decoder runs
  // twice as fast with it); a module of one SIMD instruction tells whether
  // this browser has it.
  const simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0,
                               253, 15, 253, 98, 11]);
  if (!WebAssembly.validate(simd)) {
    fail('This browser\'s WebAssembly has no SIMD, which the show needs: update the browser, or open the page in ' +
         'a current Firefox, Chrome or Safari.');
    return;
  }

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: programLine,
    onRuntimeInitialized: () => {
      page.runtimeReady = true;
      start();
    },
    onAbort: (what) => fail(`The show stopped with an error (${what}); reload the page to try again.`),
    onVorlanth,
  };

  if (still !== null) document.body.classList.add('still');
  window.addEventListener('keydown', gesture);
  document.addEventListener('pointerdown', (event) => page.clicked && gesture(event));
  document.getElementById('start').addEventListener('click', gesture);
  canvas.addEventListener('dblclick', () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.getElementById('stage').requestFullscreen().catch(() => {});
  });

  // A hidden page holds its sound at once; the show itself is held (and put
  // back where it was) by the program when its frames come again.
  document.addEventListener('visibilitychange', () => {
    if (!page.audio || !page.started) return;
    if (document.hidden) page.audio.suspend();
    else page.audio.resume();
  });

  downloadData().then(async (data) => {
    const music = data.find((entry) => entry.name === 'music.mp3');
    if (music && still === null) await decodeMusic(music.bytes);
    page.data = data;
    page.times.data = performance.now();
    document.body.classList.add('loaded');
    if (page.state === 'loading') page.state = 'ready';
    if (page.clicked) document.getElementById('hint').textContent = 'starting';
    start();
  }, (e) => {
    const damaged = e.message.startsWith('damaged:');
    fail(damaged ? `The show's data arrived damaged (${e.message.slice(8)}); reload the page to try again.`
                 : `The show's data could not be downloaded (${e.message}); reload the page to try again.`);
  });

  const program = document.createElement('script');
  program.src = 'vorlanth.js';
  program.onerror = () => fail('The show\'s data could not be downloaded (vorlanth.js); reload the page to try again.');
  document.body.appendChild(program);

  // For tests and the curious: the page's state and the show's clocks.
  window.vorlanth = {
    page,
    showMs: () => Module['_vorlanthShowMs'](),
    clockMs: () => Module['_vorlanthClockMs'](),
    paused: () => Module['_vorlanthPaused']() !== 0,
    // The track's place that the speakers are at now, -1 without music.
    heardMs: () => {
      const playback = Module['vorlanthPlayback'], clock = Module['vorlanthAudioClock'];
      const heard = clock ? clock() : null;
      if (!playback || !playback.source || heard === null) return -1;
      return ((heard - playback.startedAt) % playback.source.buffer.duration) * 1000;
    },
  };
})();
