#include "platform/ui/KeyboardLayout.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <cstdlib>

namespace brivon {

struct XkbLayoutReader::State {
    xcb_connection_t* connection = nullptr;
    bool owned = false;
    bool prepared = false;
    int32_t device = -1;
    xcb_window_t root = 0;
    xcb_atom_t rulesAtom = XCB_ATOM_NONE;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    QByteArray keymapNames;  // the _XKB_RULES_NAMES value the keymap was compiled under

    ~State() {
        if (keymap) xkb_keymap_unref(keymap);
        if (context) xkb_context_unref(context);
        // A borrowed connection is the platform's; it may be gone already at program end.
        if (owned && connection) xcb_disconnect(connection);
    }

    bool usable() const { return connection && xcb_connection_has_error(connection) == 0; }

    bool prepare() {
        if (prepared) return device >= 0;
        prepared = true;
        if (!usable()) return false;
        if (!xkb_x11_setup_xkb_extension(
                connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
            return false;
        device = xkb_x11_get_core_keyboard_device_id(connection);
        const xcb_setup_t* setup = xcb_get_setup(connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (screens.rem == 0)
            device = -1;
        else
            root = screens.data->root;
        static constexpr char kAtom[] = "_XKB_RULES_NAMES";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof kAtom - 1, kAtom), nullptr);
        if (atom) {
            rulesAtom = atom->atom;
            std::free(atom);
        }
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!context) device = -1;
        return device >= 0;
    }

    // The raw property: rules, model, layouts, variants and options, each ended by a NUL.
    QByteArray rulesNames() const {
        if (rulesAtom == XCB_ATOM_NONE) return {};
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, rulesAtom, XCB_ATOM_STRING, 0, 1024),
            nullptr);
        if (!reply) return {};
        QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

    QString activeLayout() {
        if (!prepare() || !usable()) return {};
        const QByteArray names = rulesNames();
        const QList<QByteArray> fields = names.split('\0');
        if (fields.size() < 3) return {};
        const QList<QByteArray> layouts = fields[2].split(',');
        if (!keymap || names != keymapNames) {
            if (keymap) xkb_keymap_unref(keymap);
            keymap = xkb_x11_keymap_new_from_device(context, connection, device,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
            keymapNames = names;
            if (!keymap) return {};
        }
        xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, device);
        if (!state) return {};
        const xkb_layout_index_t group =
            xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(state);
        if (group >= static_cast<xkb_layout_index_t>(layouts.size())) return {};
        return QString::fromLatin1(layouts[static_cast<qsizetype>(group)]).trimmed();
    }
};

XkbLayoutReader::XkbLayoutReader(std::unique_ptr<State> state) : d(std::move(state)) {}

XkbLayoutReader::XkbLayoutReader(const QString& displayName) : d(std::make_unique<State>()) {
    const QByteArray name = displayName.toLocal8Bit();
    d->connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    d->owned = true;
}

XkbLayoutReader::~XkbLayoutReader() = default;

bool XkbLayoutReader::isConnected() const { return d->usable(); }

QString XkbLayoutReader::activeLayout() { return d->activeLayout(); }

XkbLayoutReader* XkbLayoutReader::programDisplay() {
    static std::unique_ptr<XkbLayoutReader> reader;
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    if (!reader || reader->d->connection != connection) {
        auto state = std::make_unique<State>();
        state->connection = connection;
        reader.reset(new XkbLayoutReader(std::move(state)));
    }
    return reader.get();
}

namespace {

KeyboardLayoutProvider& provider() {
    static KeyboardLayoutProvider p;
    return p;
}

}  // namespace

void setKeyboardLayoutProvider(KeyboardLayoutProvider p) { provider() = std::move(p); }

QString KeyboardLayoutNameOfXkb(const QString& xkbLayout) {
    static const QHash<QString, QString> known = {
        {QStringLiteral("us"), QStringLiteral("00000409")},
        {QStringLiteral("gr"), QStringLiteral("00000408")},
        {QStringLiteral("nl"), QStringLiteral("00000413")},
        {QStringLiteral("de"), QStringLiteral("00000407")},
        {QStringLiteral("fr"), QStringLiteral("0000040C")},
    };
    return known.value(xkbLayout, xkbLayout);
}

QString KeyboardLayoutName() {
    QString layout;
    if (provider())
        layout = provider()();
    else if (XkbLayoutReader* reader = XkbLayoutReader::programDisplay())
        layout = reader->activeLayout();
    return KeyboardLayoutNameOfXkb(layout);
}

}  // namespace brivon
