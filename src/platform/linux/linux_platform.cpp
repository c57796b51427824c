// Building the real platform.
#include "platform/linux/linux_platform.h"

#include <cstdlib>

#include "platform/linux/locale_charset.h"
#include "platform/linux/signals.h"
#include "platform/linux/terminal_batch.h"

namespace qvx {

// Builds the parts in dependency order and wires them together by reference and callback. The
// session must start before the display, the decoder settings and the keyboard, since each of them
// takes something from it. restore and resume are also handed to HostProcess as callbacks, and the
// destructor calls restore once more.
std::unique_ptr<LinuxPlatform> LinuxPlatform::create(std::string* error) {
    std::string drive_root;
    if (!drive_root_from(std::getenv(kDriveRootVariable), &drive_root, error)) {
        *error = std::string(kDriveRootVariable) + ": " + *error;
        return nullptr;
    }
    // Our handlers go in first, so the terminal library installs none of its own.
    signals::install();
    std::unique_ptr<LinuxPlatform> p(new LinuxPlatform());
    p->fs_.set_drive_root(drive_root);
    // Returning here destroys p with display_ and keyboard_ still null, which is why restore()
    // tests both.
    if (!p->session_.start(error)) return nullptr;
    p->display_ = std::make_unique<TerminalDisplay>(p->session_);
    SystemClock* clock = &p->clock_;
    TerminalDisplay* display = p->display_.get();
    KeyDecoderMode keys;
    keys.esc_delay_ms = esc_delay_from(std::getenv("ESCDELAY"));
    keys.utf8 = p->session_.utf8();
    if (!keys.utf8) keys.high_bytes = typed_high_bytes();
    p->fs_.set_name_charset(keys.utf8, keys.high_bytes);  // names are in the locale's set
    keys.keys_reported = p->session_.keys_reported();
    p->keyboard_ = std::make_unique<TerminalKeyboard>(
        p->session_.in_fd(), [display] { display->service_signals(); },
        [clock] { return clock->monotonic_ms(); }, keys, [display] { return display->refuse_key(); });
    p->keyboard_->type_ahead(p->session_.take_typed_ahead());
    p->sound_ = std::make_unique<TerminalSound>(*p->display_);
    // The callbacks keep the object's heap address, which does not change when the unique_ptr
    // moves to the caller.
    LinuxPlatform* self = p.get();
    p->process_ = std::make_unique<HostProcess>([self] { self->restore(); },
                                                [self] { self->resume(); });
    // platform_ is the class's last member, so it is destroyed before the parts it is built from.
    p->platform_.reset(new Platform{*p->display_, *p->keyboard_, p->clock_, p->fs_, *p->process_,
                                    *p->sound_});
    signals::set_emergency_restore([] {
        // Only static functions are called, so the hook captures no object.
        WriteBatch::emergency_release();
        TerminalSession::emergency_restore();
        TerminalKeyboard::emergency_restore_locks();
    });
    return p;
}

LinuxPlatform::~LinuxPlatform() {
    // Runs while the members still exist; the emergency hook stays set until the normal restore is
    // done.
    restore();
    signals::set_emergency_restore(nullptr);
}

void LinuxPlatform::restore() {
    if (display_) display_->shutdown();
    if (keyboard_) keyboard_->restore_locks();
}

void LinuxPlatform::resume() {
    if (display_) display_->restart();
}

}  // namespace qvx
