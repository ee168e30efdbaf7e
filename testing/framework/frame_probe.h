#pragma once

namespace vq::testing {

// Script text for WebViewDriver::run: defines probeEachFrame(probe), which puts the
// markup `probe` (a script that ends by posting its findings to its parent) into a
// same-origin srcdoc frame, a sandboxed srcdoc frame and a data: frame in turn, and
// answers {srcdoc, sandboxed, data} with each frame's findings.
inline constexpr const char* kProbeEachFrame = R"JS(
  const probeEachFrame = async (probe) => {
    const frames = [
      ['srcdoc', (f) => { f.srcdoc = probe; }],
      ['sandboxed', (f) => { f.sandbox = 'allow-scripts'; f.srcdoc = probe; }],
      ['data', (f) => { f.src = 'data:text/html,' + encodeURIComponent(probe); }],
    ];
    const results = {};
    for (const [name, setUp] of frames) {
      const frame = document.createElement('iframe');
      setUp(frame);
      results[name] = await new Promise((resolve) => {
        window.addEventListener('message', function take(event) {
          if (event.source !== frame.contentWindow) return;
          window.removeEventListener('message', take);
          resolve(event.data);
        });
        document.body.appendChild(frame);
      });
      frame.remove();
    }
    return results;
  };
)JS";

}  // namespace vq::testing
