/*
 * Gives the top-level page a function that passes a drop request to a message handler in a
 * separate script world and settles the page's promise with the answer. create_drop_world must
 * have stored that world on the extension before a request arrives; give_drop_channel then puts
 * the function on the window. A call runs through post_drop_request into post_in_drop_world, which
 * attaches on_answer and on_failure to the handler's promise. Whatever cannot be posted is
 * rejected at once.
 */
#include "webext/drop_channel.h"

#include <string>

#include "webext/channel_names.h"

namespace vq::webext {

namespace {

constexpr const char* kWorldKey = "vq-drop-world";

// The top-level page's main frame, held while its window holds the function.
struct ChannelRef {
    // Borrowed, unlike main_frame, which holds a reference until the function is destroyed.
    WebKitWebExtension* extension;
    // An id instead of a pointer, so that a page that has gone is noticed as a failed lookup.
    guint64 page_id;
    WebKitFrame* main_frame;
};

// Both settlements of one request; each of the two answer functions holds a copy.
struct Settlement {
    JSCValue* resolve;
    JSCValue* reject;
};

void settle(JSCValue* callback, const char* text) {
    JSCValue* result = jsc_value_function_call(callback, G_TYPE_STRING, text, G_TYPE_NONE);
    if (result != nullptr) g_object_unref(result);
}

// Takes references of its own, because the answer arrives after post_drop_request has returned.
Settlement* copy_of(const Settlement& settlement) {
    return new Settlement{JSC_VALUE(g_object_ref(settlement.resolve)),
                          JSC_VALUE(g_object_ref(settlement.reject))};
}

void free_settlement(gpointer data) {
    auto* settlement = static_cast<Settlement*>(data);
    g_object_unref(settlement->resolve);
    g_object_unref(settlement->reject);
    delete settlement;
}

// An answer that is not a string, such as an object or null, rejects the promise instead of being
// converted to text.
void on_answer(JSCValue* answer, gpointer data) {
    const auto& settlement = *static_cast<Settlement*>(data);
    if (answer == nullptr || !jsc_value_is_string(answer)) {
        settle(settlement.reject, "The shell gave no answer");
        return;
    }
    gchar* text = jsc_value_to_string(answer);
    settle(settlement.resolve, text);
    g_free(text);
}

// The handler's own reason is dropped; the page gets a fixed text.
void on_failure(JSCValue*, gpointer data) {
    settle(static_cast<Settlement*>(data)->reject, "The drop channel is not available");
}

// Only one of the two functions made for a request will run, yet both hold references. Each
// therefore has its own copy, freed when the function is destroyed and not when it is called.
JSCValue* answer_function(JSCContext* context, GCallback callback, const Settlement& settlement) {
    return jsc_value_new_function(context, nullptr, callback, copy_of(settlement), free_settlement,
                                  G_TYPE_NONE, 1, JSC_TYPE_VALUE);
}

// Posts the request to the handler in the drop world of the page's main frame
// and settles the page's promise with the handler's answer.
bool post_in_drop_world(JSCContext* world_context, const char* text, const Settlement& settlement) {
    // If no handler is registered in this world, the result is not an object and the request
    // counts as not posted.
    JSCValue* handler = jsc_context_evaluate(
        world_context, (std::string("window.webkit.messageHandlers.") + kDropMessageHandler).c_str(), -1);
    JSCValue* request = jsc_value_new_from_json(world_context, text);
    JSCValue* pending = nullptr;
    if (handler != nullptr && jsc_value_is_object(handler) && request != nullptr) {
        pending =
            jsc_value_object_invoke_method(handler, "postMessage", JSC_TYPE_VALUE, request, G_TYPE_NONE);
    }
    // True leaves the settling to the two answer functions; false leaves it to the caller, which
    // rejects.
    bool posted = false;
    if (pending != nullptr && jsc_value_is_object(pending) &&
        jsc_context_get_exception(world_context) == nullptr) {
        JSCValue* fulfilled = answer_function(world_context, G_CALLBACK(on_answer), settlement);
        JSCValue* failed = answer_function(world_context, G_CALLBACK(on_failure), settlement);
        JSCValue* chained = jsc_value_object_invoke_method(pending, "then", JSC_TYPE_VALUE, fulfilled,
                                                           JSC_TYPE_VALUE, failed, G_TYPE_NONE);
        posted = chained != nullptr && jsc_context_get_exception(world_context) == nullptr;
        if (chained != nullptr) g_object_unref(chained);
        // Releases only the references held here; the promise keeps the functions it was given.
        g_object_unref(failed);
        g_object_unref(fulfilled);
    }
    // An exception left behind would make the checks above fail for a later request in the same
    // context.
    jsc_context_clear_exception(world_context);
    if (pending != nullptr) g_object_unref(pending);
    if (request != nullptr) g_object_unref(request);
    if (handler != nullptr) g_object_unref(handler);
    return posted;
}

void post_drop_request(const char* text, JSCValue* resolve, JSCValue* reject, gpointer data) {
    const auto& ref = *static_cast<ChannelRef*>(data);
    // Borrows both values for the length of this call; copy_of takes references where they must
    // last.
    const Settlement settlement{resolve, reject};
    // The page is looked up only to learn whether it still exists, before its frame is used.
    WebKitWebPage* page = webkit_web_extension_get_page(ref.extension, ref.page_id);
    auto* world = static_cast<WebKitScriptWorld*>(g_object_get_data(G_OBJECT(ref.extension), kWorldKey));
    if (page == nullptr || world == nullptr || text == nullptr) {
        settle(reject, "The drop channel is not available");
        return;
    }
    // Always the main frame's world, whichever window the function was called from.
    JSCContext* world_context = webkit_frame_get_js_context_for_script_world(ref.main_frame, world);
    const bool posted = world_context != nullptr && post_in_drop_world(world_context, text, settlement);
    if (world_context != nullptr) g_object_unref(world_context);
    if (!posted) settle(reject, "The drop channel is not available");
}

}  // namespace

// Without this call the lookup in post_drop_request finds no world and rejects. The extension owns
// the world and releases it when it is destroyed.
void create_drop_world(WebKitWebExtension* extension) {
    g_object_set_data_full(G_OBJECT(extension), kWorldKey, webkit_script_world_new_with_name(kDropWorld),
                           g_object_unref);
}

void give_drop_channel(JSCContext* context, WebKitWebExtension* extension, WebKitWebPage* page,
                       WebKitFrame* main_frame) {
    // The frame's reference is given back by free_ref once the script engine destroys the
    // function, so it lasts as long as a script still holds that function.
    auto* ref =
        new ChannelRef{extension, webkit_web_page_get_id(page), WEBKIT_FRAME(g_object_ref(main_frame))};
    GDestroyNotify free_ref = [](gpointer p) {
        auto* channel = static_cast<ChannelRef*>(p);
        g_object_unref(channel->main_frame);
        delete channel;
    };
    // The function returns nothing to the page: its three arguments are the request text, resolve
    // and reject, and the outcome comes only through the last two.
    JSCValue* post =
        jsc_value_new_function(context, kDropChannelProperty, G_CALLBACK(post_drop_request), ref, free_ref,
                               G_TYPE_NONE, 3, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
    JSCValue* global = jsc_context_get_global_object(context);
    // Configurable, so that the drop page script can take it off the window again.
    jsc_value_object_define_property_data(global, kDropChannelProperty, JSC_VALUE_PROPERTY_CONFIGURABLE,
                                          post);
    g_object_unref(global);
    g_object_unref(post);
}

}  // namespace vq::webext
