#include "lib/engine/host.h"

#include <map>
#include <stdexcept>

#include "image/banner.h"
#include "image/dispatch.h"
#include "image/image_size.h"
#include "image/install.h"
#include "emu/emulator_engine.h"

namespace host {

uint16_t image_load_paragraphs() {
    return static_cast<uint16_t>(mcga::kImageCodeParagraphs + (mcga::kImageDataBytes + 15) / 16);
}

namespace {

// The driver core linked into this process, run against the PC model.
class NativeEngine final : public Engine {
public:
    NativeEngine() : machine_(image_load_paragraphs()) {
        // The start of the image as a host sees it after loading: the banner
        // that install prints lies at its fixed offset.
        const FarPtr banner{mcga::kBannerOffset, machine_.load_segment()};
        for (uint16_t i = 0; i < mcga::kBannerBytes; ++i)
            machine_.write8(pcmodel::linear(mcga::far_add(banner, i)), static_cast<uint8_t>(mcga::kBanner[i]));
    }
    const char* name() const override { return "native"; }
    pcmodel::Machine& machine() override { return machine_; }
    uint16_t install(FarPtr request) override {
        pcmodel::CurrentMachine current(machine_);
        return mcga::install(request);
    }
    CallResult call(uint8_t entry, const std::vector<uint16_t>& words) override {
        pcmodel::CurrentMachine current(machine_);
        const uint32_t r = mcga::dispatch(entry, words.data());
        return CallResult{static_cast<uint16_t>(r), static_cast<uint16_t>(r >> 16)};
    }

private:
    pcmodel::Machine machine_;
};

}  // namespace

std::unique_ptr<Engine> make_native_engine() { return std::make_unique<NativeEngine>(); }

std::unique_ptr<Engine> make_engine(std::string_view name) {
    if (name == "native") return make_native_engine();
    if (name == "emulator") return make_emulator_engine();
    return nullptr;
}

std::vector<std::string> engine_names() { return {"native", "emulator"}; }

const mcga::EntrySpec* find_entry(std::string_view name) {
    for (const mcga::EntrySpec& e : mcga::kEntryTable)
        if (name == e.name) return &e;
    return nullptr;
}

Session::Session(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {
    if (!engine_) throw std::invalid_argument("no such engine");
}

Session::Session(std::string_view engine) : Session(make_engine(engine)) {}

FarPtr Session::reserve(uint16_t bytes, uint8_t fill) {
    if (next_ + bytes > 0x10000) throw std::length_error("host data does not fit in its 64 KiB segment");
    const FarPtr p{static_cast<uint16_t>(next_), pcmodel::kHostDataSegment};
    for (uint16_t i = 0; i < bytes; ++i) machine().write8(pcmodel::linear(mcga::far_add(p, i)), fill);
    next_ += bytes;
    next_ = (next_ + 1) & ~1u;  // keep words aligned
    return p;
}

FarPtr Session::place(const std::vector<uint8_t>& bytes) {
    const FarPtr p = reserve(static_cast<uint16_t>(bytes.size()));
    machine().write_bytes(p, bytes);
    return p;
}

FarPtr Session::place_lstring(std::string_view s) {
    if (s.size() > 255) throw std::length_error("a length-prefixed string holds at most 255 characters");
    std::vector<uint8_t> b{static_cast<uint8_t>(s.size())};
    for (char c : s) b.push_back(static_cast<uint8_t>(c));
    return place(b);
}

FarPtr Session::place_cstring(std::string_view s) {
    std::vector<uint8_t> b(s.begin(), s.end());
    b.push_back(0);
    return place(b);
}

FarPtr Session::place_words(const std::vector<int16_t>& words) {
    std::vector<uint8_t> b;
    for (int16_t w : words) {
        b.push_back(static_cast<uint8_t>(w));
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    }
    return place(b);
}

InstallOutcome Session::install(uint16_t host_magic, uint16_t info_word) {
    const FarPtr rb = reserve(10, 0xEE);
    machine().write16(mcga::far_add(rb, mcga::kRequestHostMagic), host_magic);
    machine().write16(mcga::far_add(rb, mcga::kRequestInfoWord), info_word);
    const size_t printed_before = machine().printed().size();
    InstallOutcome out;
    engine_->expect_writes({HostRange{pcmodel::linear(rb), 10}});
    out.ax = engine_->install(rb);
    for (uint16_t i = 0; i < 5; ++i) out.request[i] = machine().read16(mcga::far_add(rb, static_cast<uint16_t>(2 * i)));
    out.printed = machine().printed().substr(printed_before);
    return out;
}

CallResult Session::call(uint8_t entry, const std::vector<uint16_t>& words) {
    if (entry >= mcga::kEntryCount) throw std::out_of_range("no entry " + std::to_string(entry));
    if (words.size() != mcga::kEntryTable[entry].words)
        throw std::invalid_argument(std::string(mcga::kEntryTable[entry].name) + " takes " +
                                    std::to_string(mcga::kEntryTable[entry].words) + " argument words");
    engine_->expect_writes(out_ranges(entry, words));
    return engine_->call(entry, words);
}

std::vector<HostRange> Session::out_ranges(uint8_t entry, const std::vector<uint16_t>& words) {
    std::vector<HostRange> out;
    const mcga::EntrySpec& e = mcga::kEntryTable[entry];
    size_t at = 0;
    for (uint8_t p = 0; p < e.param_count && at < words.size(); ++p) {
        const mcga::ParamKind k = e.params[p].kind;
        if (mcga::is_out(k) && at + 1 < words.size()) {
            const uint32_t bytes = k == mcga::ParamKind::OutByte ? 1 : k == mcga::ParamKind::OutWord ? 2 : 6;
            out.push_back(HostRange{pcmodel::linear(FarPtr{words[at + 1], words[at]}), bytes});
        }
        at += mcga::param_words(k);
    }
    return out;
}

CallResult Session::call(std::string_view name, const std::vector<uint16_t>& words) {
    const mcga::EntrySpec* e = find_entry(name);
    if (!e) throw std::invalid_argument("no entry named " + std::string(name));
    return call(e->number, words);
}

std::vector<uint8_t> Session::frame_buffer() const {
    return const_cast<Session*>(this)->machine().frame_buffer();
}

bool Session::pixel(int x, int y) const {
    const uint8_t b = const_cast<Session*>(this)->machine().screen_byte(static_cast<uint16_t>(80 * y + x / 8));
    return (b >> (7 - x % 8)) & 1;
}

}  // namespace host
