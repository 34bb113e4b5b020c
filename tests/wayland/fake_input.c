/* Input into KDE's compositor through its fake-input protocol, for the
 * real-window suite. Reads one command a line from stdin and answers each,
 * once the compositor has it, with "ok":
 *
 *     motion X Y        pointer to X, Y (absolute, in logical pixels)
 *     button CODE 1|0   press or release a button (evdev code: 272 left)
 *     key CODE 1|0      press or release a key (evdev code)
 *
 * The compositor must let it in (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1). */

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <string.h>

static struct org_kde_kwin_fake_input *fake;

static void global(void *data, struct wl_registry *registry, uint32_t name,
                   const char *interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fputs("fake_input: cannot connect to the compositor\n", stderr);
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fputs("fake_input: the compositor offers no fake input (version 4)\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "quelmira tests", "real-window suite");
    if (wl_display_roundtrip(display) < 0)
        return 1;
    puts("ready");
    fflush(stdout);

    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        int a = 0, b = 0;
        if (sscanf(line, "motion %d %d", &a, &b) == 2)
            org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int(a),
                                                            wl_fixed_from_int(b));
        else if (sscanf(line, "button %d %d", &a, &b) == 2)
            org_kde_kwin_fake_input_button(fake, (uint32_t)a, (uint32_t)b);
        else if (sscanf(line, "key %d %d", &a, &b) == 2)
            org_kde_kwin_fake_input_keyboard_key(fake, (uint32_t)a, (uint32_t)b);
        else {
            fprintf(stderr, "fake_input: unknown command %s", line);
            return 1;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        puts("ok");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
