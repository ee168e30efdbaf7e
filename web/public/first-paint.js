// Runs before the first paint. A file of its own, not inline: the application's pages
// run no inline script.

// The stored language's file is fetched alongside English, before the bundle asks for it.
(function () {
  try {
    var code = window.localStorage.getItem('i18nextLng');
    if (!code || code === 'en-US' || !/^[A-Za-z-]{2,12}$/.test(code)) return;
    var link = document.createElement('link');
    link.rel = 'preload';
    link.as = 'fetch';
    link.crossOrigin = 'anonymous';
    link.href = '/locales/' + encodeURIComponent(code) + '/translation.toml';
    document.head.appendChild(link);
  } catch (error) {
    // Blocked storage: English alone is preloaded.
  }
})();

// The frame's code and styles, named by the build, are fetched beside the entry rather than
// after it has run. The phone pages never show the frame.
(function () {
  try {
    if (/^\/mobile-/.test(window.location.pathname)) return;
    var hint = document.querySelector('meta[name="vq-frame-modules"]');
    if (!hint) return;
    hint
      .getAttribute('content')
      .split(' ')
      .forEach(function (address) {
        if (!/^\/assets\/[^/]+\.(js|css)$/.test(address)) return;
        var link = document.createElement('link');
        if (/\.css$/.test(address)) {
          link.rel = 'preload';
          link.as = 'style';
          // As the loader's own stylesheet link asks (crossorigin): a preload fetched
          // otherwise is not reused, and the styles would be fetched again.
          link.crossOrigin = 'anonymous';
        } else {
          link.rel = 'modulepreload';
        }
        link.href = address;
        document.head.appendChild(link);
      });
  } catch (error) {
    // Without the hint the frame loads when the entry asks for it.
  }
})();

// Colour scheme before the first paint, so a dark setup never flashes light.
(function () {
  try {
    var stored = window.localStorage.getItem('tarnwellpdf_preferences');
    var preferences = stored ? JSON.parse(stored) : {};
    var theme = preferences && preferences.theme;
    if (theme !== 'light' && theme !== 'dark') {
      var dark = window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches;
      theme = dark ? 'dark' : 'light';
    }
    var root = document.documentElement;
    root.setAttribute('data-theme', theme);
    root.setAttribute('data-app-theme', 'custom');
    root.setAttribute('data-accent', 'default');
    root.setAttribute('data-mantine-color-scheme', theme);
  } catch (error) {
    // The theme provider decides once the bundle runs.
  }
})();

// The desktop window never scrolls as a whole: each view scrolls inside itself. Until the
// views' styles have arrived, their content could reach past the window's foot and put a
// scrollbar on its edge for a moment. The phone pages scroll as ordinary pages do.
(function () {
  if (/^\/mobile-/.test(window.location.pathname)) return;
  document.documentElement.style.overflow = 'hidden';
})();
