// The other engine a Linux launcher would use: one undecorated WebKitGTK view showing a page,
// with nothing else around it. Figures of the launcher are compared with it. With a keyword, the
// page's first navigation to an address holding it opens instead a second, maximised view on
// that address, as the launcher hands over to its play window.
//
// usage: bench-bare-webkitgtk URL X Y WIDTH HEIGHT [KEYWORD]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct HandOver {
    const char* keyword = nullptr;
    GtkWidget* game = nullptr;
};

void OpenGame(HandOver& handOver, const char* uri) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare-webkitgtk-game");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    GdkRectangle area{};
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
    gtk_window_move(GTK_WINDOW(window), area.x, area.y);
    gtk_window_set_default_size(GTK_WINDOW(window), area.width, area.height);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    handOver.game = window;
}

gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer data) {
    auto& handOver = *static_cast<HandOver*>(data);
    if (handOver.keyword == nullptr || type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || std::strstr(uri, handOver.keyword) == nullptr) {
        return FALSE;
    }
    if (handOver.game == nullptr) {
        OpenGame(handOver, uri);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: bench-bare-webkitgtk URL X Y WIDTH HEIGHT [KEYWORD]\n");
        return 2;
    }
    HandOver handOver;
    handOver.keyword = argc == 7 ? argv[6] : nullptr;
    int gtkArgc = 1;
    gtk_init(&gtkArgc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare-webkitgtk");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
    gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[4]), std::atoi(argv[5]));
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicy), &handOver);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
