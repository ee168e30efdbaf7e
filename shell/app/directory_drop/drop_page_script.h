#pragma once

namespace vq::app::directory_drop {

// Gives the application's pages `window.__VQ_DIRECTORY_DROP__`, an EventTarget:
//   postMessageWithAdditionalObjects(text, objects) posts a drop request with the
//   dropped objects (each File is described by name, size and last-modified time);
//   a reply arrives as a "message" event whose `data` is the parsed reply.
extern const char* const kDropPageScript;

}  // namespace vq::app::directory_drop
