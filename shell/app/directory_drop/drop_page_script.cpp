#include "app/directory_drop/drop_page_script.h"

namespace vq::app::directory_drop {

const char* const kDropPageScript = R"JS(
(() => {
  const handler = window.webkit?.messageHandlers?.vqDirectoryDrop;
  if (!handler || window.__VQ_DIRECTORY_DROP__) return;
  const channel = new EventTarget();
  const describe = (item) =>
    item instanceof File ? { name: item.name, size: item.size, lastModified: item.lastModified } : null;
  channel.postMessageWithAdditionalObjects = (message, additionalObjects) => {
    const items = Array.from(additionalObjects ?? [], describe);
    handler.postMessage({ message, items }).then(
      (reply) => {
        if (typeof reply === "string") {
          channel.dispatchEvent(new MessageEvent("message", { data: JSON.parse(reply) }));
        }
      },
      () => {},
    );
  };
  Object.defineProperty(window, "__VQ_DIRECTORY_DROP__", { value: channel });
})();
)JS";

}  // namespace vq::app::directory_drop
