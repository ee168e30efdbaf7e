#include "app/directory_drop/drop_page_script.h"

namespace vq::app::directory_drop {

// The shell's web process extension gives only the top-level page the private
// post function; it is taken off the window before any page script runs.
const char* const kDropPageScript = R"JS(
(() => {
  const post = window.__VQ_DROP_CHANNEL__;
  delete window.__VQ_DROP_CHANNEL__;
  if (typeof post !== "function" || window.__VQ_DIRECTORY_DROP__) return;
  const channel = new EventTarget();
  const describe = (item) =>
    item instanceof File ? { name: item.name, size: item.size, lastModified: item.lastModified } : null;
  channel.postMessageWithAdditionalObjects = (message, additionalObjects) => {
    const items = Array.from(additionalObjects ?? [], describe);
    new Promise((resolve, reject) => post(JSON.stringify({ message, items }), resolve, reject)).then(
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
