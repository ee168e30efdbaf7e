// The engine package lists preact, vue and svelte as peers of its optional bindings, so
// npm installs them; none of them may reach the build, where they would only add weight
// (the viewer uses the engine's framework-free core).
const PEERS = ['preact', 'vue', 'svelte', '@vue', '@preact'];

/** Bundled module ids that come from one of the framework peers. */
export function frameworkPeerModules(moduleIds) {
  return moduleIds.filter((id) =>
    PEERS.some((peer) => id.includes(`/node_modules/${peer}/`) || id.includes(`/node_modules/${peer}@`)),
  );
}

/** Vite plugin: fails the build when a framework peer is bundled. */
export function frameworkPeerCheck() {
  return {
    name: 'vq-framework-peer-check',
    apply: 'build',
    generateBundle(_options, bundle) {
      const ids = Object.values(bundle).flatMap((output) =>
        output.type === 'chunk' ? Object.keys(output.modules) : [],
      );
      const found = frameworkPeerModules(ids);
      if (found.length > 0)
        throw new Error(
          `Framework peers of the PDF engine reached the build:\n${found.slice(0, 20).join('\n')}`,
        );
    },
  };
}
