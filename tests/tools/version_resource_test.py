"""The version resource of each Windows program, as Explorer's Properties read it.

    version_resource_test.py VERSION PROGRAM.exe...

Each program must hold a VS_VERSIONINFO whose fixed file and product versions
and whose FileVersion, ProductVersion and OriginalFilename strings are the
build's VERSION and the program's own name. The PE file is read by hand: the
resource section's directory down to the version entry, then its tree.
"""

import os
import struct
import sys
import unittest

VERSION = ""
PROGRAMS = []

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


def sections_of(image):
    """The PE file's sections as (virtual address, size, file offset), and its resource table's address."""
    (pe_at,) = struct.unpack_from("<I", image, 0x3C)
    if image[pe_at:pe_at + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine, count, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", image, pe_at + 4)
    optional_at = pe_at + 24
    magic = struct.unpack_from("<H", image, optional_at)[0]
    directories_at = optional_at + (112 if magic == 0x20B else 96)
    resource_address, _ = struct.unpack_from("<II", image, directories_at + 2 * 8)
    sections = []
    for n in range(count):
        at = optional_at + optional_size + 40 * n
        virtual_size, virtual_address, raw_size, raw_at = struct.unpack_from("<IIII", image, at + 8)
        sections.append((virtual_address, max(virtual_size, raw_size), raw_at))
    return sections, resource_address


def file_offset(sections, address):
    for virtual_address, size, raw_at in sections:
        if virtual_address <= address < virtual_address + size:
            return raw_at + address - virtual_address
    raise ValueError("address %#x lies in no section" % address)


def version_block(image):
    """The bytes of the program's VS_VERSIONINFO, or None where it has no version resource."""
    sections, resource_address = sections_of(image)
    if resource_address == 0:
        return None
    base = file_offset(sections, resource_address)

    def entries(directory_at):
        named, numbered = struct.unpack_from("<HH", image, directory_at + 12)
        for n in range(named + numbered):
            key, target = struct.unpack_from("<II", image, directory_at + 16 + 8 * n)
            yield key, target

    for key, target in entries(base):
        if key != RT_VERSION:
            continue
        # Type, then name, then language: the first of each leads to the data.
        while target & 0x80000000:
            target = next(entries(base + (target & 0x7FFFFFFF)))[1]
        data_address, size, _, _ = struct.unpack_from("<IIII", image, base + target)
        at = file_offset(sections, data_address)
        return image[at:at + size]
    return None


def align4(n):
    return (n + 3) & ~3


def parse_node(block, at):
    """One node of the version tree at `at`: (key, value bytes, text or None, children, its end)."""
    length, value_length, kind = struct.unpack_from("<HHH", block, at)
    end = at + length
    key_end = at + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[at + 6:key_end].decode("utf-16-le")
    value_at = align4(key_end + 2)
    # A text value's length counts UTF-16 units, a binary one's bytes.
    value_size = value_length * 2 if kind == 1 else value_length
    value = block[value_at:value_at + value_size]
    text = value.decode("utf-16-le").rstrip("\0") if kind == 1 else None
    children = []
    child_at = align4(value_at + value_size)
    while child_at < end:
        child = parse_node(block, child_at)
        children.append(child)
        child_at = align4(child[4])
    return key, value, text, children, end


def facts_of(path):
    """What the program's version resource says: the fixed versions and the strings, or None."""
    with open(path, "rb") as f:
        image = f.read()
    block = version_block(image)
    if block is None:
        return None
    key, value, _, children, _ = parse_node(block, 0)
    assert key == "VS_VERSION_INFO", key
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value, 0)
    assert signature == FIXED_SIGNATURE, hex(signature)

    def dotted(ms, ls):
        return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    strings = {}
    for child in children:
        if child[0] == "StringFileInfo":
            for table in child[3]:
                for entry in table[3]:
                    strings[entry[0]] = entry[2]
    return {"fixed file version": dotted(file_ms, file_ls), "fixed product version": dotted(product_ms, product_ls),
            "strings": strings}


class VersionResource(unittest.TestCase):
    def test_each_program_states_the_builds_version_and_its_name(self):
        for program in PROGRAMS:
            name = os.path.basename(program)
            with self.subTest(program=name):
                facts = facts_of(program)
                self.assertIsNotNone(facts, "%s has no version resource" % name)
                self.assertEqual(facts["fixed file version"], VERSION + ".0")
                self.assertEqual(facts["fixed product version"], VERSION + ".0")
                strings = facts["strings"]
                self.assertEqual(
                    (strings.get("FileVersion"), strings.get("ProductVersion"), strings.get("OriginalFilename")),
                    (VERSION, VERSION, name))
                self.assertTrue(strings.get("FileDescription"), "%s: no FileDescription" % name)


if __name__ == "__main__":
    VERSION, PROGRAMS = sys.argv[1], sys.argv[2:]
    unittest.main(argv=sys.argv[:1])
