// The page around the show: checks for WebGL 2, downloads the data listed in
// files.json with a progress bar (a few files at a time, each watched for a
// stall) and the program, decodes the music once, waits for a click or a key
// (sound needs one), puts the data in the program's file system and runs it
// with the address's options: ?t= (83000 ms, 83s or 1m23s), ?loop, ?scale=S,
// ?gentle, or ?still=MS (that one frame, drawn without waiting for a click, for
// tests). Every failure is one sentence on the page over the start screen;
// those a new try can mend carry a button for it.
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
    output: null,  // the page's own volume, once the music sounds
    volume: 1,  // its gain, as the controls set it
    times: {},  // performance.now() of click, data, first frame
    refused: new Set(),  // the names of files the page did not hand to the program
  };
  const params = new URLSearchParams(location.search);
  const still = params.get('still');
  const lines = document.getElementById('lines');
  const bar = document.getElementById('progress-bar');
  const canvas = document.getElementById('canvas');
  // index.html's sentence for a script that never runs stays, naming the
  // page's other script that did not.
  const missingScript = [['show_time.js', 'vorlanthTime'], ['controls.js', 'vorlanthControls'],
                         ['media.js', 'vorlanthMedia']].find(([, name]) => !window[name]);
  const noScript = document.getElementById('no-script');
  if (missingScript) {
    noScript.removeAttribute('id');
    noScript.textContent =
        `The page's script (${missingScript[0]}) did not arrive or does not run; reload the page to try again.`;
    document.body.dataset.state = 'failed';
    return;
  }
  noScript.remove();

  // What the page bounds: a download that brings nothing for this long has
  // stalled; the list has at most this many files (the show has about a
  // dozen), fetched this many at a time.
  const kStallMs = 20000;
  const kMaxFiles = 256;
  const kFetchesInFlight = 6;
  // The program reads no shader larger than this.
  const kMaxShaderBytes = 1 << 20;

  function say(sentence, isError) {
    const line = document.createElement('li');
    line.textContent = sentence;
    if (isError) line.className = 'error';
    lines.appendChild(line);
    return line;
  }

  // `retry`: a button that loads the page again, for what a new try can mend.
  function fail(sentence, retry) {
    if (page.state === 'failed') return;
    page.state = 'failed';
    document.body.dataset.state = 'failed';
    document.body.classList.remove('running');
    const line = say(sentence, true);
    if (retry) {
      const button = document.createElement('button');
      button.textContent = 'Reload';
      button.addEventListener('click', () => location.reload());
      line.append(' ', button);
    }
  }

  // A failure of the page's own downloads, said as one sentence with its
  // file: `kind` is what happened.
  class DataError extends Error {
    constructor(kind, detail) {
      super(detail);
      this.kind = kind;
    }
  }
  const dataSentences = {
    missing: (d) => `The show's data could not be downloaded (${d}); reload the page to try again.`,
    broken: (d) => `The show's data could not be downloaded (${d}: the connection broke off); reload the page to ` +
                   'try again.',
    stalled: (d) => `The show's data stopped arriving (${d}: nothing came for ${kStallMs / 1000} s); reload the page ` +
                    'to try again.',
    damaged: (d) => `The show's data arrived damaged (${d}); reload the page to try again.`,
    list: (d) => `The show's list of files (files.json) ${d}; the page cannot start the show.`,
    program: (d) => `The show's program arrived damaged (${d}); reload the page to try again.`,
  };
  function failData(e) {
    if (!(e instanceof DataError)) throw e;
    fail(dataSentences[e.kind](e.message), e.kind !== 'list');
  }

  // The gentle show: asked for by ?gentle, by a browser told to reduce
  // motion, or by the start screen's button, which says which it is.
  const gentle = {
    on: params.has('gentle') || matchMedia('(prefers-reduced-motion: reduce)').matches,
    button: document.getElementById('gentle'),
    show() {
      this.button.setAttribute('aria-pressed', String(this.on));
      this.button.textContent = this.on ? 'gentle: on' : 'gentle: off';
    },
  };
  gentle.show();
  gentle.button.addEventListener('click', (event) => {
    event.stopPropagation();  // a choice, not the click that starts the show
    gentle.on = !gentle.on;
    gentle.show();
  });

  // The address's options, checked here so that a wrong one is said in the
  // address's words; the program's command line from them.
  function programArguments() {
    const gentleArgs = gentle.on ? ['--gentle'] : [];
    if (still !== null) return ['--still', `${readTime('still', still)}`, 'page', ...gentleArgs];
    const args = gentleArgs;
    if (params.has('t')) args.push('--start', `${readTime('t', params.get('t'))}`);
    if (params.has('loop')) args.push('--loop');
    if (params.has('scale')) {
      const scale = params.get('scale');
      if (!['auto', '1', '0.75', '0.5'].includes(scale))
        throw new AddressError(`?scale=${scale} is not a scale: give ?scale=auto, 1, 0.75 or 0.5`);
      args.push('--scale', scale);
    }
    return args;
  }
  class AddressError extends Error {}
  function readTime(option, text) {
    const ms = vorlanthTime.parse(text);
    if (ms === null || ms > showLengthMs())
      throw new AddressError(`?${option}=${text} is not a time of the show: give milliseconds (?${option}=83000), ` +
                             `seconds (?${option}=83s) or minutes and seconds (?${option}=1m23s), up to ` +
                             `${vorlanthTime.link(showLengthMs())}`);
    return ms;
  }
  const showLengthMs = () => Module['vorlanthShow'].lengthMs;

  // One file as a Blob, its progress counted into `progress`. A download
  // that brings nothing for kStallMs (before its headers or within its body)
  // is given up as stalled.
  async function download(file, progress = () => {}) {
    const controller = new AbortController();
    let timer = 0, stalled = false;
    const watch = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        stalled = true;
        controller.abort();
      }, kStallMs);
    };
    try {
      watch();
      const response = await fetch(file, {signal: controller.signal});
      if (!response.ok) throw new DataError('missing', `${file}: ${response.status} ${response.statusText}`);
      const reader = response.body.getReader();
      const chunks = [];
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        watch();
        chunks.push(value);
        progress(value.length);
      }
      return new Blob(chunks);
    } catch (e) {
      if (e instanceof DataError) throw e;
      throw new DataError(stalled ? 'stalled' : 'broken', file);
    } finally {
      clearTimeout(timer);
    }
  }

  // A data file, checked against the list's size. A pack comes gzipped
  // (`file` ends in .gz) and is unpacked here, whatever the server does: one
  // sent with Content-Encoding: gzip arrives inflated by the browser (it no
  // longer starts with gzip's magic), and gzip's own check finds a damaged one.
  async function downloadEntry(entry, progress) {
    let blob = await download(entry.file, progress);
    const head = new Uint8Array(await blob.slice(0, 2).arrayBuffer());
    if (entry.file !== entry.name && head[0] === 0x1f && head[1] === 0x8b) {
      try {
        blob = await new Response(blob.stream().pipeThrough(new DecompressionStream('gzip'))).blob();
      } catch (e) {
        throw new DataError('damaged', `${entry.file} does not unpack`);
      }
    }
    if (blob.size !== entry.size) throw new DataError('damaged', `${entry.name} has ${blob.size} bytes, not ${entry.size}`);
    return new Uint8Array(await blob.arrayBuffer());
  }

  // A name in the program's working directory: up to three folders and a
  // file of letters, digits, dots, dashes and underscores (never . or .. or
  // an empty part), 255 characters in all at most.
  const kSafeName = /^(?:[\w-][\w.-]*\/){0,3}[\w-][\w.-]*$/;
  const kMaxNameLength = 255;
  const isCount = (n) => Number.isSafeInteger(n) && n >= 0;

  // files.json as the page can trust it: a list of at most kMaxFiles
  // entries, each a safe name, the file that carries it (itself or gzipped),
  // and sizes.
  function checkList(list) {
    if (!Array.isArray(list)) throw new DataError('list', 'is not a list');
    if (list.length === 0) throw new DataError('list', 'is empty');
    if (list.length > kMaxFiles)
      throw new DataError('list', `names ${list.length} files, more than the ${kMaxFiles} a show can have`);
    const names = new Set();
    for (const entry of list) {
      const ok = entry !== null && typeof entry === 'object' && typeof entry.name === 'string' &&
                 entry.name.length <= kMaxNameLength && kSafeName.test(entry.name) &&
                 (entry.file === entry.name || entry.file === `${entry.name}.gz`) &&
                 isCount(entry.bytes) && isCount(entry.size);
      if (!ok) {
        // The entry as it is, cut short: it may be of any size.
        const shown = JSON.stringify(entry);
        throw new DataError('list', `has an entry that is not a file of the show (${
            shown.length > 80 ? `${shown.slice(0, 80)}…` : shown})`);
      }
      if (names.has(entry.name)) throw new DataError('list', `names ${entry.name} twice`);
      names.add(entry.name);
    }
    return list;
  }

  async function downloadData() {
    // The list is watched as every other download is.
    const text = await (await download('files.json')).text();
    let list;
    try {
      list = JSON.parse(text);
    } catch (e) {
      throw new DataError('list', 'is not JSON');
    }
    checkList(list);
    // A shader the program would refuse is said here and not downloaded.
    const refused = list.filter((e) => e.name.startsWith('shaders/') && e.size > kMaxShaderBytes);
    for (const entry of refused) {
      page.refused.add(entry.name);
      say(`Warning: ${entry.name} has ${entry.size} bytes, more than the ${kMaxShaderBytes >> 20} MB a shader may ` +
          'have; the shader scenes draw without shaders.');
    }
    list = list.filter((e) => !refused.includes(e));
    const total = list.reduce((sum, entry) => sum + entry.bytes, 0);
    let received = 0;
    const progress = (n) => {
      received += n;
      bar.style.width = `${Math.min(100, 100 * received / Math.max(1, total)).toFixed(1)}%`;
    };
    // A few fetches at a time; the first failure stops the rest.
    const data = [];
    let next = 0, failed = null;
    const worker = async () => {
      while (next < list.length && !failed) {
        const entry = list[next++];
        try {
          data.push({name: entry.name, bytes: await downloadEntry(entry, progress)});
        } catch (e) {
          failed = failed || e;
        }
      }
    };
    await Promise.all(Array.from({length: kFetchesInFlight}, worker));
    if (failed) throw failed;
    return data;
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
    let args;
    try {
      args = programArguments();
    } catch (e) {
      if (!(e instanceof AddressError)) throw e;
      fail(`The address's options are wrong: ${e.message}.`);
      return;
    }
    const fs = Module['FS'];
    for (const {name, bytes} of page.data) {
      try {
        const folder = name.includes('/') ? name.slice(0, name.lastIndexOf('/')) : '';
        if (folder) fs.mkdirTree(folder);
        // The file takes the downloaded bytes as they are, without a copy.
        fs.writeFile(name, bytes, {canOwn: true});
      } catch (e) {
        fail(dataSentences.list(`names ${name}, which cannot be a file beside the others`));
        return;
      }
    }
    page.data = null;
    if (page.music && page.audio && page.audio.state === 'running') {
      soundThroughVolume();
    } else if (page.music && page.audio) {
      page.silent = say('The browser gives the page no sound yet; the show plays silent until a click or a key ' +
                        'brings it.');
    }
    document.body.classList.add('running');
    Module['callMain'](args);
  }

  // A context that does not start within 2 s (Firefox without a sound
  // output never settles resume()) leaves the show silent for now.
  function resumeAudio() {
    return Promise.race([page.audio.resume().catch(() => {}), new Promise((done) => setTimeout(done, 2000))]);
  }

  // The program's music from now on, through the page's own volume.
  function soundThroughVolume() {
    if (!page.output) {
      page.output = page.audio.createGain();
      page.output.gain.value = page.volume;
      page.output.connect(page.audio.destination);
    }
    Module['vorlanthAudio'] = page.audio;
    Module['vorlanthMusic'] = page.music;
    Module['vorlanthOutput'] = page.output;
  }

  // The music joins the silent show once its context runs (a later gesture,
  // or a resume that settled late), at the show's place.
  function joinSound() {
    if (!page.silent || page.audio.state !== 'running') return;
    page.silent.remove();
    page.silent = null;
    soundThroughVolume();
    Module['_vorlanthJoinMusic']();
  }

  // The click or key: the audio context is made and started inside it, as
  // browsers allow sound only then; while the show plays silent, each later
  // one asks for sound again.
  function gesture(event) {
    if (still !== null) return;
    if (event.type === 'keydown' && (event.ctrlKey || event.metaKey || event.altKey)) return;
    if (event.type === 'keydown' && event.target === gentle.button) return;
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
      startControls();
    } else if (state === 'still') {
      say(`The frame at ${detail} ms is drawn.`);
    } else if (state === 'ended') {
      say('The show has ended; reload the page to watch it again.');
    }
  }

  // The controls and the media session, once the show plays.
  function startControls() {
    const live = () => page.state === 'playing';
    const player = {
      lengthMs: Module['vorlanthShow'].lengthMs,
      chapters: Module['vorlanthShow'].chapters,
      timeMs: () => Module['_vorlanthShowMs'](),
      paused: () => Module['_vorlanthPaused']() !== 0,
      // Once the show has ended (or failed) its session is closed: nothing moves it.
      moveTo: (ms) => live() && Module['_vorlanthMoveTo'](ms),
      togglePause: () => live() && Module['_vorlanthPress'](' '.charCodeAt(0)),
      toggleReadout: () => live() && Module['_vorlanthPress']('\t'.charCodeAt(0)),
      toggleFullscreen: () => live() && Module['_vorlanthPress']('f'.charCodeAt(0)),
      setVolume: (gain) => {
        page.volume = gain;
        if (page.output) page.output.gain.value = gain;
      },
      // A passing line: it goes after a few seconds.
      say: (text) => {
        const line = say(text);
        setTimeout(() => line.remove(), 6000);
      },
    };
    vorlanthControls(player);
    const media = vorlanthMedia(player);
    // The last call, past the end, lets the screen lock again.
    const frame = () => {
      media.update(page.state === 'playing');
      if (page.state === 'playing') requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  // The program's own lines: warnings are said on the page, the rest go to
  // the console only (failures come through onVorlanth).
  function programLine(text) {
    console.warn(text);
    const warning = /^vorlanth: warning: (.*)$/.exec(text);
    // A shader the page refused is said once, by the page.
    if (warning && ![...page.refused].some((name) => warning[1].startsWith(`${name} `))) say(`Warning: ${warning[1]}.`);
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

  // The program's code is fetched and compiled here, watched as the data is;
  // code that does not compile arrived damaged, and the runtime never starts.
  function instantiateWasm(imports, receiveInstance) {
    download('vorlanth.wasm')
        .then(async (blob) => {
          let result;
          try {
            result = await WebAssembly.instantiate(await blob.arrayBuffer(), imports);
          } catch (e) {
            throw new DataError('program', 'vorlanth.wasm');
          }
          receiveInstance(result.instance, result.module);
        })
        .catch(failData);
    return {};
  }

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: programLine,
    instantiateWasm,
    onRuntimeInitialized: () => {
      Module['_vorlanthDescribeShow']();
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
  }, failData);

  // The program's script: one that does not arrive is said, and so is one
  // that arrives but does not run (cut short, it does not parse).
  const program = document.createElement('script');
  program.src = 'vorlanth.js';
  program.onerror = () => failData(new DataError('missing', 'vorlanth.js'));
  program.onload = () => {
    if (!Module['callMain']) failData(new DataError('program', 'vorlanth.js'));
  };
  window.addEventListener('error', (event) => {
    if (page.runtimeReady || !/\/vorlanth\.js$/.test(event.filename || '')) return;
    event.preventDefault();
    failData(new DataError('program', 'vorlanth.js'));
  });
  document.body.appendChild(program);

  // For tests and the curious: the page's state and the show's clocks.
  window.vorlanth = {
    page,
    showMs: () => Module['_vorlanthShowMs'](),
    clockMs: () => Module['_vorlanthClockMs'](),
    paused: () => Module['_vorlanthPaused']() !== 0,
    gentle: () => Module['_vorlanthGentle']() !== 0,
    // The track's place that the speakers are at now, -1 without music.
    heardMs: () => {
      const playback = Module['vorlanthPlayback'], clock = Module['vorlanthAudioClock'];
      const heard = clock ? clock() : null;
      if (!playback || !playback.source || heard === null) return -1;
      return ((heard - playback.startedAt) % playback.source.buffer.duration) * 1000;
    },
  };
})();
