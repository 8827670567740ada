// Build step: writes the shipped key set (a JSON table of key texts and command names) as the key
// file beside the program, through the key table's own Save. A name that no command has fails
// the build.
//   quelt_keyfile <default.json> <quelt.key>
#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Codec932.h"
#include "CommandNames.h"
#include "KeycustArray.h"
#include "Paths.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "quelt_keyfile: %s\n", what.c_str());
    return 1;
}

// The key and modifiers whose key text (as the menus show it) is the given one.
bool FindKey(const CKeycustArray& keys, const CString& text, int mods[3], int& vk) {
    for (int row = 0; row < keys.GetKeyNameCount(); ++row) {
        for (int m = 0; m < 8; ++m) {
            const int alt = m & 1, shift = (m >> 1) & 1, ctrl = (m >> 2) & 1;
            const int code = static_cast<int>(keys.GetKeyCodeAt(row));
            if (keys.GetKeyText(code, alt, shift, ctrl) == text) {
                vk = code;
                mods[0] = alt;
                mods[1] = shift;
                mods[2] = ctrl;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: quelt_keyfile <table.json> <key file>");
    std::ifstream in(argv[1], std::ios::binary);
    Json::Value root;
    Json::Reader reader;
    if (!in || !reader.parse(in, root) || !root.isObject() || !root["bindings"].isArray())
        return Fail(std::string(argv[1]) + ": not a key table");

    CKeycustArray keys;
    for (const Json::Value& b : root["bindings"]) {
        const Json::Value& name = b["command"];
        if (!b["key"].isString() || !name.isString())
            return Fail(std::string(argv[1]) + ": a binding needs a key text and a command name");
        UINT command = 0;
        if (!LookUpCommandName(name.asString(), command))
            return Fail(std::string(argv[1]) + ": no command is named " + name.asString());
        int mods[3], vk = 0;
        if (!FindKey(keys, CStringFromUtf8(b["key"].asString()), mods, vk))
            return Fail("unknown key text: " + b["key"].asString());
        if (keys.FindBinding(vk, mods[0], mods[1], mods[2]) >= 0)
            return Fail("key bound twice: " + b["key"].asString());
        keys.AddBinding(vk, mods[0], mods[1], mods[2], static_cast<int>(command));
    }
    CString out;
    if (!FromFsPath(argv[2], out)) return Fail(std::string(argv[2]) + ": unusable path");
    // Save falls back to the per-user copy when the target cannot be written; a build must not.
    if (!keys.Save(out) || keys.GetPath() != out) return Fail(std::string(argv[2]) + ": cannot be written");
    return 0;
}
