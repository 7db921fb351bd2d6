// The fill rate of headless Chromium's WebGL 2 on each rasterizer it can use
// here, measured the way the show spends it: full-canvas quads of a 256 x 256
// texture (linear filtering, mipmapped) added onto each other, as the show's
// layers are.
//   node fill_rate.js BUILD [SECONDS]
// For each ANGLE back end (swiftshader: SwiftShader on Vulkan; gl-egl: Mesa's
// llvmpipe, the desktop's rasterizer), an 800 x 600 canvas draws frames of 2
// and of 12 layers for SECONDS each, every frame waited for with a one-pixel
// read; the difference between the two is the layers' own cost, so the fixed
// cost of a frame (the read, the submission) drops out. Prints megapixels a
// second and the fixed cost of a frame.
'use strict';

const path = require('path');
const {launchBrowser} = require(path.join(__dirname, '..', '..', 'tests', 'web', 'page_server.js'));

const build = path.resolve(process.argv[2] || 'build/main');
const secondsText = process.argv[3];
const seconds = Number(secondsText || 3);

// Runs in the page: milliseconds per frame at each layer count.
function measure(layerCounts, ms) {
  const canvas = document.createElement('canvas');
  canvas.width = 800;
  canvas.height = 600;
  document.body.appendChild(canvas);
  const gl = canvas.getContext('webgl2', {antialias: false, preserveDrawingBuffer: false});
  const shader = (type, source) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    return s;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, `#version 300 es
    in vec2 position; out vec2 uv;
    void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }`));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `#version 300 es
    precision mediump float; uniform sampler2D picture; uniform float shift; in vec2 uv; out vec4 colour;
    void main() { colour = texture(picture, uv * 1.7 + shift) * 0.05; }`));
  gl.linkProgram(program);
  gl.useProgram(program);
  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const position = gl.getAttribLocation(program, 'position');
  gl.enableVertexAttribArray(position);
  gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 0, 0);
  const texels = new Uint8Array(256 * 256 * 4);
  for (let i = 0; i < texels.length; ++i) texels[i] = (i * 2654435761) >>> 24;
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 256, 0, gl.RGBA, gl.UNSIGNED_BYTE, texels);
  gl.generateMipmap(gl.TEXTURE_2D);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.ONE, gl.ONE);
  const shift = gl.getUniformLocation(program, 'shift');
  const pixel = new Uint8Array(4);
  const frame = (layers) => {
    gl.clear(gl.COLOR_BUFFER_BIT);
    for (let i = 0; i < layers; ++i) {
      gl.uniform1f(shift, i * 0.013);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  };
  const result = {};
  for (const layers of layerCounts) {
    for (let i = 0; i < 5; ++i) frame(layers);  // warm up
    let frames = 0;
    const began = performance.now();
    while (performance.now() - began < ms) {
      frame(layers);
      frames += 1;
    }
    result[layers] = (performance.now() - began) / frames;
  }
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  result.renderer = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  return result;
}

(async () => {
  const few = 2;
  const many = 12;
  console.log(`800 x 600, frames of ${few} and ${many} textured additive layers, ${seconds} s each`);
  console.log('| rasterizer | ms a frame, 2 layers | ms a frame, 12 layers | fill rate (Mpixel/s) | fixed ms a frame |');
  console.log('|---|---|---|---|---|');
  for (const angle of ['swiftshader', 'gl-egl']) {
    const browser = await launchBrowser(angle, build);
    try {
      const page = await browser.newPage();
      await page.goto('about:blank');
      const r = await page.evaluate(measure, [few, many], seconds * 1000);
      const perLayer = (r[many] - r[few]) / (many - few);
      const fill = (800 * 600) / perLayer / 1000;
      const fixed = r[few] - few * perLayer;
      console.log(`| ${angle} (${r.renderer}) | ${r[few].toFixed(2)} | ${r[many].toFixed(2)} | ${fill.toFixed(0)} | ${
          fixed.toFixed(2)} |`);
    } finally {
      await browser.close();
    }
  }
})().catch((e) => {
  console.error(e.stack || e.message);
  process.exit(1);
});
