/*
 * Builds the JavaScript that gives a page its command bridge, and the short scripts that later
 * push events into it. In the page, a call goes out over the JSON or the raw-byte channel and
 * settleEnvelope turns the reply text into a value, a thrown error or a wait for the bytes of a
 * ticket. Bytes and waiting calls meet in pendingBytes, while events find their listeners in the
 * callbacks map by callback id. The bridge takes its channel functions off the window as it
 * starts, so it has to run before any script of the page.
 */
#include "framework/ipc/bridge_script.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "webext/channel_names.h"

namespace vq::fw {

namespace {

// JSON calls travel as a user message of the page (see frame_guard) whose reply is a JSON envelope text:
// {"value": v}, {"error": e} or {"bytesTicket": n}. Raw-byte calls hand their bytes
// to the web process extension, which passes them to the shell in sealed shared
// memory with a user message answered the same way. Both channels belong to the
// top-level page alone: no request a frame can make reaches a command. Bytes arrive apart, as
// __deliverBytes(ticket, data): an ArrayBuffer from the web process extension, or
// Base64 text without it.
constexpr std::string_view kBridgeTemplate = R"JS((function () {
  // The shell's web process extension gives only the top-level page this post
  // function; it is taken off the window before any page script runs.
  function takeFunction(name) {
    const post = window[name];
    delete window[name];
    return typeof post === 'function' ? post : null;
  }
  function takeChannel(name) {
    const post = takeFunction(name);
    if (!post) return null;
    return {
      postMessage: (message) =>
        new Promise((resolve, reject) => post(JSON.stringify(message), resolve, reject)),
    };
  }
  if (window.__TAURI_INTERNALS__) return;
  const label = __LABEL__;
  const messages = takeChannel(__CHANNEL__);
  const postBytes = takeFunction(__BYTES_CHANNEL__);
  const callbacks = new Map();
  let nextCallbackId = 1 + Math.floor(Math.random() * 1000000);

  function transformCallback(callback, once) {
    const id = nextCallbackId++;
    callbacks.set(id, { callback, once: !!once });
    return id;
  }
  function unregisterCallback(id) {
    callbacks.delete(id);
  }
  function runCallback(id, data) {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    try {
      if (typeof entry.callback === 'function') entry.callback(data);
    } catch (error) {
      console.error(error);
    }
  }
  function headerObject(headers) {
    const out = {};
    if (!headers) return out;
    new Headers(headers).forEach((value, key) => {
      out[key] = value;
    });
    return out;
  }
  const pendingBytes = new Map();

  function fromBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text).buffer;
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes.buffer;
  }
  // The bytes and the call's answer may come in either order.
  function deliverBytes(ticket, bytes) {
    const data = typeof bytes === 'string' ? fromBase64(bytes) : bytes;
    const waiting = pendingBytes.get(ticket);
    if (waiting && waiting.resolve) {
      pendingBytes.delete(ticket);
      waiting.resolve(data);
    } else {
      pendingBytes.set(ticket, { data });
    }
  }
  function takeBytes(ticket) {
    const arrived = pendingBytes.get(ticket);
    if (arrived && arrived.data) {
      pendingBytes.delete(ticket);
      return Promise.resolve(arrived.data);
    }
    return new Promise((resolve) => pendingBytes.set(ticket, { resolve }));
  }
  function settleEnvelope(text) {
    const reply = JSON.parse(text);
    if ('error' in reply) throw reply.error;
    if ('bytesTicket' in reply) return takeBytes(reply.bytesTicket);
    return reply.value;
  }
  function invokeRaw(cmd, body, headers) {
    if (!postBytes) return Promise.reject('The command bridge is not available');
    const bytes = body instanceof ArrayBuffer ? new Uint8Array(body)
      : new Uint8Array(body.buffer, body.byteOffset, body.byteLength);
    const call = JSON.stringify({ cmd, headers });
    return new Promise((resolve, reject) => postBytes(call, bytes, resolve, reject)).then(settleEnvelope);
  }
  function invoke(cmd, args, options) {
    const headers = headerObject(options && options.headers);
    // WebKit's custom-scheme body reader crashes on a Blob body: send its bytes.
    if (typeof Blob === 'function' && args instanceof Blob) {
      return args.arrayBuffer().then((buffer) => invokeRaw(cmd, buffer, headers));
    }
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) return invokeRaw(cmd, args, headers);
    if (!messages) return Promise.reject('The command bridge is not available');
    return messages
      .postMessage({ cmd, args: args === undefined || args === null ? {} : args, headers })
      .then(settleEnvelope);
  }
  function deliverEvent(event, payload, pairs) {
    for (const [eventId, handlerId] of pairs) runCallback(handlerId, { event, id: eventId, payload });
  }

  Object.defineProperty(window, '__TAURI_INTERNALS__', {
    value: {
      invoke,
      transformCallback,
      unregisterCallback,
      metadata: Object.freeze({
        currentWindow: Object.freeze({ label }),
        currentWebview: Object.freeze({ label }),
      }),
      __deliverEvent: deliverEvent,
      __deliverBytes: deliverBytes,
    },
    writable: false,
    configurable: false,
  });
})();
)JS";

// Replaces each occurrence of key in place. The search resumes behind the inserted value, so a
// value that contains the key is not expanded again and the loop ends. The key must not be empty,
// since an empty one is found at every position and the loop would go on for ever.
void replace_all(std::string& text, std::string_view key, std::string_view value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

// Gives a complete JavaScript literal, quotes included: main becomes "main" in double quotes,
// which is why the placeholders in the template stand without quotes. Quotes, backslashes and
// control characters come out escaped. Bytes that are not valid UTF-8 turn into the replacement
// character, where the default handler of dump would throw.
std::string js_string(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Works on a copy of the template, so each window gets its own label. The label ends up in the
// frozen metadata that the page reads as its current window and webview.
std::string bridge_script(std::string_view window_label) {
    std::string script(kBridgeTemplate);
    replace_all(script, "__LABEL__", js_string(window_label));
    // This key does not match inside __BYTES_CHANNEL__, where a single underscore precedes
    // CHANNEL, so the longer placeholder is still whole for the next step. A new placeholder must
    // not contain an existing one.
    replace_all(script, "__CHANNEL__", js_string(webext::kChannelProperty));
    replace_all(script, "__BYTES_CHANNEL__", js_string(webext::kBytesChannelProperty));
    return script;
}

// Only the event name is quoted here. The payload and the pairs go in as they are, so both must
// already be JSON text, and the pairs an array of two-element arrays. With event ping, payload
// {"n":1} and pairs [[5,7]], the page runs callback 7 with { event: "ping", id: 5, payload: { n: 1
// } }.
std::string event_delivery_script(std::string_view event, std::string_view payload_json,
                                  std::string_view pairs_json) {
    // The leading check makes the script do nothing on a page that has no bridge, instead of
    // raising an error there. Braces inside the payload do no harm, because fmt reads only the
    // format string for placeholders.
    return fmt::format("window.__TAURI_INTERNALS__ && window.__TAURI_INTERNALS__.__deliverEvent({}, {}, {});",
                       js_string(event), payload_json, pairs_json);
}

}  // namespace vq::fw
