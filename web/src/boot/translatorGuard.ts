// Browser page translators swap text nodes behind React's back; React's later
// removeChild/insertBefore calls then throw and take the whole tree down. Once a
// translator shows up we make those two calls tolerant of foreign children.

const PATCH_MARKER = Symbol.for('vq.translatorGuard.patched');

type PatchedPrototype = typeof Node.prototype & { [PATCH_MARKER]?: boolean };

function patchNodeMethods(reason: string): void {
  const proto = Node.prototype as PatchedPrototype;
  if (proto[PATCH_MARKER]) return;
  proto[PATCH_MARKER] = true;

  const originalRemoveChild = proto.removeChild;
  proto.removeChild = function <T extends Node>(this: Node, child: T): T {
    if (child.parentNode !== this) return child;
    return originalRemoveChild.call(this, child) as T;
  };

  const originalInsertBefore = proto.insertBefore;
  proto.insertBefore = function <T extends Node>(this: Node, node: T, reference: Node | null): T {
    if (reference && reference.parentNode !== this) return node;
    return originalInsertBefore.call(this, node, reference) as T;
  };

  console.warn(
    `[dom-patch] Browser page translator detected (${reason}). Installing removeChild/insertBefore guards to prevent React crashes. The UI may show minor glitches while the translator is active.`,
  );
}

function isTranslated(root: Element): boolean {
  return root.classList.contains('translated-ltr') || root.classList.contains('translated-rtl');
}

function containsFont(node: Node): boolean {
  if (node.nodeName === 'FONT') return true;
  return node instanceof Element && node.getElementsByTagName('font').length > 0;
}

/** Watches for a page translator; returns a function that stops watching. */
export function armTranslatorGuard(doc: Document = document): () => void {
  const root = doc.documentElement;
  if (isTranslated(root)) {
    patchNodeMethods('html class was already translated-* on arm');
    return () => undefined;
  }
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes' && isTranslated(root)) {
        observer.disconnect();
        patchNodeMethods('<html> translated-* class appeared');
        return;
      }
      if (record.type === 'childList' && [...record.addedNodes].some(containsFont)) {
        observer.disconnect();
        patchNodeMethods('<font> element injected into DOM');
        return;
      }
    }
  });
  observer.observe(root, { attributes: true, attributeFilter: ['class'] });
  observer.observe(doc, { childList: true, subtree: true });
  return () => observer.disconnect();
}

export const translatorGuardMarker = PATCH_MARKER;
