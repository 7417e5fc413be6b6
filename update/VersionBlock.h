#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Builds a Windows version-information block (VS_VERSIONINFO), at compile time
// for the block our executables carry and at run time for tests. Utf16 is the
// layout of 32-bit resources (UTF-16LE keys and values, a type word); SingleByte
// the older 16-bit layout (single-byte texts, no type word).
namespace VersionBlock {

enum class Layout
{
    Utf16,
    SingleByte
};

struct Fields
{
    std::string_view productName;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t revision = 0;
    std::string_view fileDescription;
    std::string_view originalFilename;
    Layout layout = Layout::Utf16;
};

inline constexpr std::size_t Capacity = 2048;
inline constexpr std::uint32_t FixedSignature = 0xFEEF04BD;

struct Block
{
    std::array<std::uint8_t, Capacity> bytes{};
    std::size_t size = 0;
};

namespace detail {

struct Writer
{
    Block& b;
    Layout layout;

    constexpr void byte(std::uint8_t v) { b.bytes[b.size++] = v; }
    constexpr void word(std::uint16_t v)
    {
        byte(std::uint8_t(v & 0xFF));
        byte(std::uint8_t(v >> 8));
    }
    constexpr void dword(std::uint32_t v)
    {
        word(std::uint16_t(v & 0xFFFF));
        word(std::uint16_t(v >> 16));
    }
    constexpr void align()
    {
        while (b.size % 4 != 0)
            byte(0);
    }
    constexpr void text(std::string_view s)
    {
        for (char c : s) {
            if (layout == Layout::Utf16)
                word(std::uint8_t(c));
            else
                byte(std::uint8_t(c));
        }
        if (layout == Layout::Utf16)
            word(0);
        else
            byte(0);
    }
    // Starts a node: its length (patched by end()), value length, type and key.
    constexpr std::size_t begin(std::string_view key, std::uint16_t valueLength, bool textType)
    {
        align();
        const std::size_t start = b.size;
        word(0);
        word(valueLength);
        if (layout == Layout::Utf16)
            word(textType ? 1 : 0);
        text(key);
        align();
        return start;
    }
    constexpr void end(std::size_t start)
    {
        const std::size_t length = b.size - start;
        b.bytes[start] = std::uint8_t(length & 0xFF);
        b.bytes[start + 1] = std::uint8_t(length >> 8);
    }
    constexpr void string(std::string_view key, std::string_view value)
    {
        // Value length: in words (with the terminator) for UTF-16, in bytes otherwise.
        const auto n = std::uint16_t(value.size() + 1);
        const std::size_t s = begin(key, n, true);
        text(value);
        end(s);
    }
};

constexpr void decimal(char* out, std::size_t& n, unsigned v)
{
    char digits[6]{};
    int k = 0;
    do {
        digits[k++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (k > 0)
        out[n++] = digits[--k];
}

} // namespace detail

constexpr Block build(const Fields& f)
{
    Block b;
    detail::Writer w{b, f.layout};
    char fileVersion[32]{};
    std::size_t fvn = 0;
    char productVersion[32]{};
    std::size_t pvn = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned parts[4] = {f.major, f.minor, f.build, f.revision};
        if (i > 0)
            fileVersion[fvn++] = '.';
        detail::decimal(fileVersion, fvn, parts[i]);
    }
    const unsigned product[3] = {f.major, f.minor, f.revision};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            productVersion[pvn++] = '.';
        detail::decimal(productVersion, pvn, product[i]);
    }

    const std::size_t root = w.begin("VS_VERSION_INFO", 52, false);
    // VS_FIXEDFILEINFO
    w.dword(FixedSignature);
    w.dword(0x00010000);
    w.dword(std::uint32_t(f.major) << 16 | f.minor);
    w.dword(std::uint32_t(f.build) << 16 | f.revision);
    w.dword(std::uint32_t(f.major) << 16 | f.minor);
    w.dword(std::uint32_t(f.build) << 16 | f.revision);
    w.dword(0x3F);    // file flags mask
    w.dword(0);       // flags
    w.dword(0x40004); // NT, Windows32
    w.dword(1);       // an application
    w.dword(0);
    w.dword(0);
    w.dword(0);

    const std::size_t sfi = w.begin("StringFileInfo", 0, true);
    const std::size_t table = w.begin("040704B0", 0, true); // German, Unicode
    w.string("FileDescription", f.fileDescription);
    w.string("FileVersion", std::string_view(fileVersion, fvn));
    w.string("InternalName", f.productName);
    w.string("LegalCopyright", "GPL-3.0-or-later");
    w.string("OriginalFilename", f.originalFilename);
    w.string("ProductName", f.productName);
    w.string("ProductVersion", std::string_view(productVersion, pvn));
    w.end(table);
    w.end(sfi);

    const std::size_t vfi = w.begin("VarFileInfo", 0, true);
    const std::size_t var = w.begin("Translation", 4, false);
    w.word(0x0407);
    w.word(0x04B0);
    w.end(var);
    w.end(vfi);
    w.end(root);
    return b;
}

// The first `N` bytes of a block, for a constant of exactly the block's size.
template <std::size_t N> constexpr std::array<std::uint8_t, N> trimmed(const Block& b)
{
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = b.bytes[i];
    return out;
}

} // namespace VersionBlock
