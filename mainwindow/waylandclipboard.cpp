// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/waylandclipboard.h"

#include "ext-data-control-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <QByteArrayList>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The text types asked for, best first; "text/plain" without a charset is UTF-8 in practice.
constexpr const char *textTypes[] = { "text/plain;charset=utf-8", "UTF8_STRING", "text/plain" };

// The types an offer announced, kept as the offer's user data until the offer is destroyed.
using OfferTypes = QByteArrayList;

QByteArray pickTextType(const OfferTypes &types)
{
    for (const char *type : textTypes) {
        if (types.contains(type))
            return type;
    }
    return {};
}

// ext-data-control-v1 and zwlr_data_control_manager_v1 are one protocol under two names.
struct ExtProtocol {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    static constexpr const wl_interface *interface = &ext_data_control_manager_v1_interface;
    static constexpr uint32_t version = 1;
    static Device *device(Manager *manager, wl_seat *seat)
    {
        return ext_data_control_manager_v1_get_data_device(manager, seat);
    }
    static void listen(Device *device, const DeviceListener *listener, void *data)
    {
        ext_data_control_device_v1_add_listener(device, listener, data);
    }
    static void listen(Offer *offer, const OfferListener *listener, void *data)
    {
        ext_data_control_offer_v1_add_listener(offer, listener, data);
    }
    static void receive(Offer *offer, const char *type, int fd)
    {
        ext_data_control_offer_v1_receive(offer, type, fd);
    }
    static void *userData(Offer *offer) { return ext_data_control_offer_v1_get_user_data(offer); }
    static void destroy(Manager *manager) { ext_data_control_manager_v1_destroy(manager); }
    static void destroy(Device *device) { ext_data_control_device_v1_destroy(device); }
    static void destroy(Offer *offer) { ext_data_control_offer_v1_destroy(offer); }
};

struct WlrProtocol {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static constexpr const wl_interface *interface = &zwlr_data_control_manager_v1_interface;
    static constexpr uint32_t version = 2;
    static Device *device(Manager *manager, wl_seat *seat)
    {
        return zwlr_data_control_manager_v1_get_data_device(manager, seat);
    }
    static void listen(Device *device, const DeviceListener *listener, void *data)
    {
        zwlr_data_control_device_v1_add_listener(device, listener, data);
    }
    static void listen(Offer *offer, const OfferListener *listener, void *data)
    {
        zwlr_data_control_offer_v1_add_listener(offer, listener, data);
    }
    static void receive(Offer *offer, const char *type, int fd)
    {
        zwlr_data_control_offer_v1_receive(offer, type, fd);
    }
    static void *userData(Offer *offer) { return zwlr_data_control_offer_v1_get_user_data(offer); }
    static void destroy(Manager *manager) { zwlr_data_control_manager_v1_destroy(manager); }
    static void destroy(Device *device) { zwlr_data_control_device_v1_destroy(device); }
    static void destroy(Offer *offer) { zwlr_data_control_offer_v1_destroy(offer); }
};

// What the data control tells the clipboard.
class Receiver {
public:
    virtual ~Receiver() = default;
    // New contents: a pipe's read end with their text coming, or -1 when they hold no text.
    virtual void contentsChanged(int readFd) = 0;
    virtual void controlEnded() = 0;
};

class DataControl {
public:
    virtual ~DataControl() = default;
};

template <typename P>
class DataControlOf final : public DataControl {
public:
    DataControlOf(wl_display *display, typename P::Manager *manager, wl_seat *seat,
        Receiver *receiver)
        : display(display), manager(manager), receiver(receiver)
    {
        device = P::device(manager, seat);
        P::listen(device, &deviceListener, this);
    }
    ~DataControlOf() override
    {
        drop(selection);
        P::destroy(device);
        P::destroy(manager);
    }
    DataControlOf(const DataControlOf &) = delete;
    DataControlOf &operator=(const DataControlOf &) = delete;

private:
    static void drop(typename P::Offer *&offer)
    {
        if (!offer)
            return;
        delete static_cast<OfferTypes *>(P::userData(offer));
        P::destroy(offer);
        offer = nullptr;
    }

    static void onDataOffer(void *, typename P::Device *, typename P::Offer *offer)
    {
        P::listen(offer, &offerListener, new OfferTypes);
    }

    static void onOffer(void *data, typename P::Offer *, const char *type)
    {
        static_cast<OfferTypes *>(data)->append(type);
    }

    static void onSelection(void *data, typename P::Device *, typename P::Offer *offer)
    {
        auto *self = static_cast<DataControlOf *>(data);
        drop(self->selection);
        self->selection = offer;
        const QByteArray type
            = offer ? pickTextType(*static_cast<OfferTypes *>(P::userData(offer))) : QByteArray();
        int fds[2];
        if (type.isEmpty() || pipe2(fds, O_CLOEXEC) != 0) {
            self->receiver->contentsChanged(-1);
            return;
        }
        fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        P::receive(offer, type.constData(), fds[1]);
        wl_display_flush(self->display);
        // The writer holds its own copy of the write end now; ours must go, or no end of
        // the data would ever be seen.
        close(fds[1]);
        self->receiver->contentsChanged(fds[0]);
    }

    static void onFinished(void *data, typename P::Device *)
    {
        static_cast<DataControlOf *>(data)->receiver->controlEnded();
    }

    static void onPrimarySelection(void *, typename P::Device *, typename P::Offer *offer)
    {
        drop(offer);
    }

    static constexpr typename P::DeviceListener deviceListener = {
        .data_offer = &onDataOffer,
        .selection = &onSelection,
        .finished = &onFinished,
        .primary_selection = &onPrimarySelection,
    };
    static constexpr typename P::OfferListener offerListener = { .offer = &onOffer };

    wl_display *display;
    typename P::Manager *manager;
    typename P::Device *device = nullptr;
    typename P::Offer *selection = nullptr;
    Receiver *receiver;
};

} // namespace

struct WaylandClipboard::Private final : Receiver {
    explicit Private(WaylandClipboard *q) : q(q) { }
    ~Private() override
    {
        stopReading();
        displayNotifier.reset();
        control.reset();
        if (extManager)
            ExtProtocol::destroy(extManager);
        if (wlrManager)
            WlrProtocol::destroy(wlrManager);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
        uint32_t version)
    {
        auto *d = static_cast<Private *>(data);
        const QByteArray which(interface);
        if (which == wl_seat_interface.name && !d->seat) {
            d->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (which == ExtProtocol::interface->name && !d->extManager) {
            d->extManager = static_cast<ExtProtocol::Manager *>(wl_registry_bind(
                registry, name, ExtProtocol::interface, std::min(version, ExtProtocol::version)));
        } else if (which == WlrProtocol::interface->name && !d->wlrManager) {
            d->wlrManager = static_cast<WlrProtocol::Manager *>(wl_registry_bind(
                registry, name, WlrProtocol::interface, std::min(version, WlrProtocol::version)));
        }
    }
    static void onGlobalRemove(void *, wl_registry *, uint32_t) { }
    static constexpr wl_registry_listener registryListener
        = { .global = &onGlobal, .global_remove = &onGlobalRemove };

    void contentsChanged(int fd) override
    {
        stopReading();
        const bool hadText = !text.isEmpty();
        text.clear();
        if (fd < 0) {
            if (hadText)
                emit q->textChanged();
            return;
        }
        readFd = fd;
        readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(readNotifier.get(), &QSocketNotifier::activated, q, [this] { readSome(); });
    }

    void controlEnded() override
    {
        connected = false;
        if (displayNotifier)
            displayNotifier->setEnabled(false);
        stopReading();
        text.clear();
    }

    void readSome()
    {
        char chunk[16384];
        for (;;) {
            const ssize_t got = ::read(readFd, chunk, sizeof chunk);
            if (got > 0) {
                buffer.append(chunk, std::min<qsizetype>(got, maxBytes - buffer.size()));
                if (buffer.size() >= maxBytes)
                    break;
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            } else {
                if (got < 0)
                    buffer.clear();
                break;
            }
        }
        text = QString::fromUtf8(buffer);
        stopReading();
        emit q->textChanged();
    }

    void stopReading()
    {
        // Often called from the notifier's own signal: it goes once that has returned.
        if (readNotifier) {
            readNotifier->setEnabled(false);
            readNotifier.release()->deleteLater();
        }
        if (readFd >= 0)
            close(readFd);
        readFd = -1;
        buffer.clear();
    }

    void dispatch()
    {
        if (wl_display_dispatch(display) < 0) {
            // The compositor has gone.
            controlEnded();
            return;
        }
        wl_display_flush(display);
    }

    WaylandClipboard *q;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    ExtProtocol::Manager *extManager = nullptr;
    WlrProtocol::Manager *wlrManager = nullptr;
    std::unique_ptr<DataControl> control;
    QString protocol;
    std::unique_ptr<QSocketNotifier> displayNotifier;
    bool connected = false;
    int readFd = -1;
    std::unique_ptr<QSocketNotifier> readNotifier;
    QByteArray buffer;
    QString text;
};

WaylandClipboard::WaylandClipboard() : d(std::make_unique<Private>(this)) { }

WaylandClipboard::~WaylandClipboard() = default;

std::unique_ptr<WaylandClipboard> WaylandClipboard::connectTo(const QString &displayName)
{
    // libwayland would try "wayland-0" without a name: outside a Wayland session, nothing.
    const QByteArray name
        = (displayName.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : displayName)
              .toLocal8Bit();
    if (name.isEmpty())
        return nullptr;
    wl_display *display = wl_display_connect(name.constData());
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandClipboard> clipboard(new WaylandClipboard);
    Private &d = *clipboard->d;
    d.display = display;
    d.registry = wl_display_get_registry(display);
    wl_registry_add_listener(d.registry, &Private::registryListener, &d);
    if (wl_display_roundtrip(display) < 0 || !d.seat || !(d.extManager || d.wlrManager))
        return nullptr;
    // The manager now belongs to the control, which destroys it.
    if (d.extManager) {
        d.control = std::make_unique<DataControlOf<ExtProtocol>>(display, d.extManager, d.seat, &d);
        d.protocol = QString::fromLatin1(ExtProtocol::interface->name);
        d.extManager = nullptr;
    } else {
        d.control = std::make_unique<DataControlOf<WlrProtocol>>(display, d.wlrManager, d.seat, &d);
        d.protocol = QString::fromLatin1(WlrProtocol::interface->name);
        d.wlrManager = nullptr;
    }
    // The current contents come right after the device is made.
    if (wl_display_roundtrip(display) < 0)
        return nullptr;
    d.connected = true;
    d.displayNotifier
        = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    connect(d.displayNotifier.get(), &QSocketNotifier::activated, clipboard.get(),
        [&d] { d.dispatch(); });
    return clipboard;
}

QString WaylandClipboard::text() const
{
    return d->text;
}

bool WaylandClipboard::isConnected() const
{
    return d->connected;
}

QString WaylandClipboard::protocol() const
{
    return d->protocol;
}
