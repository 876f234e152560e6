// The other engine a Linux launcher would use: one undecorated WebKitGTK view showing a page,
// with nothing else around it. Figures of the launcher are compared with it.
//
// usage: bench-bare-webkitgtk URL X Y WIDTH HEIGHT
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench-bare-webkitgtk URL X Y WIDTH HEIGHT\n");
        return 2;
    }
    int gtkArgc = 1;
    gtk_init(&gtkArgc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare-webkitgtk");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
    gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[4]), std::atoi(argv[5]));
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
