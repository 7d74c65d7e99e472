// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// A pointer for wlroots compositors that have no input device (sway's headless backend):
//   quorvel-test-pointer WIDTH HEIGHT STEP...
// where a step is "move X Y" (absolute, on a layout of WIDTH x HEIGHT), "press" or "release"
// of the left button. Each step is a frame of its own, sent and seen by the compositor
// before the next.
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr uint32_t leftButton = 0x110; // BTN_LEFT

zwlr_virtual_pointer_manager_v1 *manager = nullptr;

void onGlobal(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void onGlobalRemove(void *, wl_registry *, uint32_t) { }

constexpr wl_registry_listener registryListener
    = { .global = &onGlobal, .global_remove = &onGlobalRemove };

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int usage()
{
    std::fprintf(stderr, "usage: quorvel-test-pointer WIDTH HEIGHT (move X Y | press | release)...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    const uint32_t width = uint32_t(std::atoi(argv[1]));
    const uint32_t height = uint32_t(std::atoi(argv[2]));
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "the compositor has no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "move" && i + 2 < argc) {
            const auto x = uint32_t(std::atoi(argv[i + 1]));
            const auto y = uint32_t(std::atoi(argv[i + 2]));
            i += 2;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
        } else if (step == "press" || step == "release") {
            zwlr_virtual_pointer_v1_button(pointer, now(), leftButton,
                step == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            return usage();
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        // Clients see the events through their own connections: give them a moment to act
        // (a drag's start asks the compositor in turn) before the next step.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
