/*
 * Checks that a notification reaches the session bus's notification service, both without a
 * registered application and through one. A fake service takes the well-known name on the bus,
 * records the title and body of a Notify call and answers it. Its handler runs from the main
 * context, so each test pumps before sending, to let the name settle, and again afterwards until
 * the text has arrived.
 */
#include "framework/plugins/notification/notification.h"

#include <gtest/gtest.h>

#include "framework/plugins/gtk_test_support.h"

namespace vq::fw::notification {
namespace {

// Stands in for the desktop's notification server on the test's private session bus.
class FakeNotificationServer {
  public:
    FakeNotificationServer() {
        // GDBus compares an incoming call's argument types with this description and answers a
        // mismatch with an error by itself, so the Notify arguments must stay equal to what the
        // sender builds: susssasa{sv}i.
        static const char* kInterface =
            "<node><interface name='org.freedesktop.Notifications'>"
            "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
            "<arg type='u' direction='out'/></method>"
            "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
            "</interface></node>";
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        node_ = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable{&FakeNotificationServer::on_call, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // owned finds the object in place. The handler receives `this`, which must therefore stay
        // valid until the object is unregistered.
        registration_ = g_dbus_connection_register_object(
            bus_, "/org/freedesktop/Notifications", node_->interfaces[0], &vtable, this, nullptr, nullptr);
        owner_ =
            g_bus_own_name_on_connection(bus_, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                                         nullptr, nullptr, nullptr, nullptr);
    }
    ~FakeNotificationServer() {
        // The name goes first and the connection last, because both earlier steps still need the
        // connection.
        g_bus_unown_name(owner_);
        g_dbus_connection_unregister_object(bus_, registration_);
        g_dbus_node_info_unref(node_);
        g_object_unref(bus_);
    }
    std::string summary;
    std::string body;

  private:
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeNotificationServer*>(data);
        if (g_strcmp0(method, "Notify") == 0) {
            const gchar* summary = nullptr;
            const gchar* body = nullptr;
            // The & formats lend pointers into the parameters instead of copying, so the text is
            // stored in the members while the call is still alive. A null position skips that
            // argument.
            g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", nullptr, nullptr, nullptr, &summary, &body,
                          nullptr, nullptr, nullptr);
            self->summary = summary;
            self->body = body;
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1U));
            return;
        }
        const gchar* none[] = {nullptr};
        // Any method other than Notify is answered with an empty string list, the type declared
        // for GetCapabilities.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", none));
    }
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    guint registration_ = 0;
    guint owner_ = 0;
};

TEST(Notification, WithoutARegisteredApplicationGoesStraightToTheService) {
    FakeNotificationServer server;
    vq::fw::testing::pump_pending();
    ASSERT_TRUE(notify(nullptr, {"Vasten Quire", "Merged 3 files"}));
    // A successful notify only means that the call was queued; the fake sees it once the loop has
    // run.
    EXPECT_TRUE(vq::fw::testing::pump_until([&] { return !server.summary.empty(); }));
    EXPECT_EQ(server.summary, "Vasten Quire");
    EXPECT_EQ(server.body, "Merged 3 files");
}

TEST(Notification, ReachesTheDesktopNotificationServer) {
    FakeNotificationServer server;
    // A non-unique application registers without claiming its id on the bus, so another process
    // using the same id cannot make this one a remote instance.
    GApplication* app = g_application_new("com.vastenquire.desktop.test", G_APPLICATION_NON_UNIQUE);
    ASSERT_TRUE(g_application_register(app, nullptr, nullptr));
    // Let the name be owned before GIO picks its notification backend.
    vq::fw::testing::pump_pending();
    ASSERT_TRUE(notify(app, {"Vasten Quire", "Your file is ready"}));
    EXPECT_TRUE(vq::fw::testing::pump_until([&] { return !server.summary.empty(); }));
    EXPECT_EQ(server.summary, "Vasten Quire");
    EXPECT_EQ(server.body, "Your file is ready");
    g_object_unref(app);
}

}  // namespace
}  // namespace vq::fw::notification
