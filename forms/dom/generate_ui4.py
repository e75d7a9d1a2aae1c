#!/usr/bin/env python3
"""Writes the form element classes (ui4.h, ui4.cpp) from ui4.table.

Every class follows one pattern: a reader and a writer on Qt's XML streams,
has/set/clear accessors for attributes, presence bits and element/set/has/
clear/take accessors for child elements, the element's text, and ownership of
the child elements it points to. The table says what differs from class to
class; this script spells it out.

usage: generate_ui4.py <ui4.table> <output folder>
"""

import os
import sys
from dataclasses import dataclass, field
from typing import List, Optional

SCALARS = {
    # type: (C++ type, zero, parse from a QString, print to a QString)
    'string': ('QString', 'QString()', '{}', '{}'),
    'int': ('int', '0', '{}.toInt()', 'QString::number({})'),
    'uint': ('uint', '0', '{}.toUInt()', 'QString::number({})'),
    'longlong': ('qlonglong', '0', '{}.toLongLong()', 'QString::number({})'),
    'ulonglong': ('qulonglong', '0', '{}.toULongLong()', 'QString::number({})'),
    'float': ('float', '0.0f', '{}.toFloat()', 'DomXml::fromFloat({})'),
    'double': ('double', '0.0', '{}.toDouble()', 'DomXml::fromDouble({})'),
    'bool': ('bool', 'false', 'DomXml::toBool({})', 'DomXml::fromBool({})'),
}
ATTRIBUTE_TYPES = ('string', 'int', 'bool', 'double')


@dataclass
class Member:
    role: str  # attribute, one, list or kind
    name: str  # the XML name, written as it stands, read in any letter case
    stem: str  # accessor stem
    type: str
    default: Optional[str] = None

    @property
    def is_element(self):
        return self.type not in SCALARS

    @property
    def cpp_type(self):
        return f'{self.type} *' if self.is_element else SCALARS[self.type][0]

    def declare(self, name):
        """`name` declared with this member's C++ type."""
        return f'{self.cpp_type}{name}' if self.is_element else f'{self.cpp_type} {name}'

    @property
    def parameter(self):
        if self.is_element:
            return f'{self.type} *element'
        return 'const QString &value' if self.type == 'string' else f'{self.cpp_type} value'

    @property
    def member(self):
        # Attribute names are told apart by letter case ("stdsetdef" and
        # "stdSetDef"), child names are not.
        return f'm_attr_{self.name}' if self.role == 'attribute' else f'm_{self.name.lower()}'

    @property
    def zero(self):
        if self.default is not None:
            return 'QString()' if self.default == '""' else self.default
        return 'nullptr' if self.is_element else SCALARS[self.type][1]

    @property
    def resets(self):
        """Whether clear() sets the value back: numbers and truth values always,
        texts only where the table gives them a default."""
        if self.is_element:
            return False
        return self.type != 'string' or self.default is not None


@dataclass
class DomClass:
    name: str
    element: str
    choice: bool
    takes: bool = True  # whether single element children have takeElement accessors
    attributes: List[Member] = field(default_factory=list)
    children: List[Member] = field(default_factory=list)


def parse_table(path):
    classes = []
    with open(path, encoding='utf-8') as table:
        for number, raw in enumerate(table, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            words = line.split()

            def fail(message):
                sys.exit(f'{path}:{number}: {message}')

            if words[0] == 'class':
                options = words[3:]
                if len(words) < 3 or any(o not in ('choice', 'notake') for o in options):
                    fail('expected: class <Class> <element> [choice] [notake]')
                classes.append(DomClass(words[1], words[2], 'choice' in options, 'notake' not in options))
                continue
            if not classes:
                fail('member outside a class')
            current = classes[-1]
            role = words[0]
            default = None
            if '=' in words:
                at = words.index('=')
                default = ' '.join(words[at + 1:])
                words = words[:at]
            if role not in ('attribute', 'one', 'list', 'kind') or len(words) != 4:
                fail(f'expected: {role} <name> <Stem> <type> [= default]')
            member = Member(role, words[1], words[2], words[3], default)
            if role == 'attribute':
                if member.type not in ATTRIBUTE_TYPES:
                    fail(f'attribute type {member.type}')
                current.attributes.append(member)
            else:
                if (role == 'kind') != current.choice:
                    fail('kind only in a choice class, and a choice class has only kinds')
                current.children.append(member)
    known = {c.name for c in classes}
    for c in classes:
        for child in c.children:
            if child.is_element and child.type not in known:
                sys.exit(f'{path}: {c.name}: unknown type {child.type}')
    return classes


def declaration(c):
    out = [f'class {c.name}', '{', 'public:']
    if c.choice:
        kinds = ', '.join(['Unknown = 0'] + [k.stem for k in c.children])
        out.append(f'    enum Kind {{ {kinds} }};')
        out.append('')
    out += [
        f'    {c.name}();',
        f'    ~{c.name}();',
        f'    {c.name}(const {c.name} &) = delete;',
        f'    {c.name} &operator=(const {c.name} &) = delete;',
        '',
        '    void read(QXmlStreamReader &reader);',
        '    void write(QXmlStreamWriter &writer, const QString &tagName = QString()) const;',
        '    void clear(bool clear_all = true);',
        '',
        '    QString text() const { return m_content; }',
        '    void setText(const QString &text) { m_content = text; }',
    ]
    for a in c.attributes:
        out += [
            '',
            f'    bool hasAttribute{a.stem}() const {{ return m_has_attr_{a.name}; }}',
            f'    {a.cpp_type} attribute{a.stem}() const {{ return {a.member}; }}',
            f'    void setAttribute{a.stem}({a.parameter}) {{ {a.member} = value; m_has_attr_{a.name} = true; }}',
            f'    void clearAttribute{a.stem}() {{ m_has_attr_{a.name} = false; }}',
        ]
    if c.choice:
        out += ['', '    Kind kind() const { return m_kind; }']
    for child in c.children:
        s = child.stem
        out.append('')
        if child.role == 'list':
            list_type = f'QList<{child.type} *>' if child.is_element else 'QStringList'
            out += [
                f'    {list_type} element{s}() const {{ return {child.member}; }}',
                f'    void setElement{s}(const {list_type} &list);',
            ]
            continue
        out += [
            f'    {child.declare("element" + s)}() const {{ return {child.member}; }}',
            f'    void setElement{s}({child.parameter});',
        ]
        if child.is_element and c.takes:
            out.append(f'    {child.type} *takeElement{s}();')
        if child.role == 'one':
            out += [
                f'    bool hasElement{s}() const {{ return m_children & {s}; }}',
                f'    void clearElement{s}();',
            ]
    out += ['', 'private:', '    QString m_content;']
    for a in c.attributes:
        out += [
            f'    {a.cpp_type} {a.member} = {SCALARS[a.type][1]};',
            f'    bool m_has_attr_{a.name} = false;',
        ]
    if c.choice:
        out.append('    Kind m_kind = Unknown;')
    elif c.children:
        bits = ', '.join(f'{child.stem} = 1u << {i}' for i, child in enumerate(c.children))
        out += [f'    enum Child : uint {{ {bits} }};', '    uint m_children = 0;']
    for child in c.children:
        if child.role == 'list':
            list_type = f'QList<{child.type} *>' if child.is_element else 'QStringList'
            out.append(f'    {list_type} {child.member};')
        else:
            initial = '' if child.zero == 'QString()' else f' = {child.zero}'
            out.append(f'    {child.declare(child.member)}{initial};')
    out.append('};')
    return '\n'.join(out)


def definitions(c):
    n = c.name
    out = []
    elements = [child for child in c.children if child.is_element]

    out += [f'{n}::{n}() = default;', '']

    # Destructor and clear
    out += [f'{n}::~{n}()', '{']
    out += deletions(c, '    ', emptying=False)
    out += ['}', '']
    out += [f'void {n}::clear(bool clear_all)', '{', '    if (clear_all) {', '        m_content.clear();']
    for a in c.attributes:
        out.append(f'        m_has_attr_{a.name} = false;')
        if a.type != 'string':
            out.append(f'        {a.member} = {SCALARS[a.type][1]};')
    out.append('    }')
    out += deletions(c, '    ', emptying=True)
    for child in c.children:
        if child.is_element:
            if child.role != 'list':
                out.append(f'    {child.member} = nullptr;')
        elif child.role == 'list':
            out.append(f'    {child.member}.clear();')
        elif child.resets:
            out.append(f'    {child.member} = {child.zero};')
    if c.choice:
        out.append('    m_kind = Unknown;')
    elif c.children:
        out.append('    m_children = 0;')
    out += ['}', '']

    out += reader(c)
    out += writer(c)
    out += setters(c)
    return '\n'.join(out)


def deletions(c, indent, emptying):
    out = []
    for child in c.children:
        if child.is_element:
            if child.role == 'list':
                out.append(f'{indent}qDeleteAll({child.member});')
                if emptying:
                    out.append(f'{indent}{child.member}.clear();')
            else:
                out.append(f'{indent}delete {child.member};')
    return out


def reader(c):
    n = c.name
    out = [f'void {n}::read(QXmlStreamReader &reader)', '{']
    if c.attributes:
        out += [
            '    const QXmlStreamAttributes attributes = reader.attributes();',
            '    for (const QXmlStreamAttribute &attribute : attributes) {',
            '        const QStringRef name = attribute.name();',
        ]
        for i, a in enumerate(c.attributes):
            keyword = 'if' if i == 0 else '} else if'
            value = 'attribute.value()'
            parsed = f'{value}.toString()' if a.type == 'string' else SCALARS[a.type][2].format(value)
            out += [
                f'        {keyword} (name == QLatin1String("{a.name}")) {{',
                f'            setAttribute{a.stem}({parsed});',
            ]
        out += [
            '        } else {',
            '            DomXml::raiseUnexpectedAttribute(reader, name);',
            '        }',
            '    }',
        ]
    if not c.children:
        out += ['    DomXml::readContent(reader, m_content, [](const QString &) { return false; });', '}', '']
        return out
    out.append('    DomXml::readContent(reader, m_content, [this, &reader](const QString &tag) {')
    for i, child in enumerate(c.children):
        keyword = 'if' if i == 0 else '} else if'
        out.append(f'        {keyword} (tag == QLatin1String("{child.name.lower()}")) {{')
        if child.is_element:
            out += [
                f'            auto *element = new {child.type};',
                '            element->read(reader);',
            ]
            if child.role == 'list':
                out.append(f'            {child.member}.append(element);')
            else:
                out.append(f'            setElement{child.stem}(element);')
        else:
            value = SCALARS[child.type][2].format('reader.readElementText()')
            if child.role == 'list':
                out.append(f'            {child.member}.append({value});')
            else:
                out.append(f'            setElement{child.stem}({value});')
    out += [
        '        } else {',
        '            return false;',
        '        }',
        '        return true;',
        '    });',
        '}',
        '',
    ]
    return out


def writer(c):
    n = c.name
    out = [
        f'void {n}::write(QXmlStreamWriter &writer, const QString &tagName) const',
        '{',
        f'    writer.writeStartElement(tagName.isEmpty() ? QStringLiteral("{c.element}") : tagName.toLower());',
    ]
    for a in c.attributes:
        value = a.member if a.type == 'string' else SCALARS[a.type][3].format(a.member)
        out += [
            f'    if (m_has_attr_{a.name})',
            f'        writer.writeAttribute(QStringLiteral("{a.name}"), {value});',
        ]

    def write_child(child, value, indent):
        if child.is_element:
            return [f'{indent}{value}->write(writer, QStringLiteral("{child.name}"));']
        printed = value if child.type == 'string' else SCALARS[child.type][3].format(value)
        return [f'{indent}writer.writeTextElement(QStringLiteral("{child.name}"), {printed});']

    if c.choice:
        out.append('    switch (m_kind) {')
        for child in c.children:
            out.append(f'    case {child.stem}:')
            if child.is_element:
                out.append(f'        if ({child.member})')
                out += write_child(child, child.member, '            ')
            else:
                out += write_child(child, child.member, '        ')
            out.append('        break;')
        out += ['    case Unknown:', '        break;', '    }']
    for child in c.children if not c.choice else []:
        if child.role == 'list':
            item = 'const auto *element' if child.is_element else 'const QString &value'
            out.append(f'    for ({item} : {child.member})')
            out += write_child(child, 'element' if child.is_element else 'value', '        ')
        else:
            condition = f'm_children & {child.stem}'
            if child.is_element:
                condition += f' && {child.member}'
            out.append(f'    if ({condition})')
            out += write_child(child, child.member, '        ')
    out += [
        '    if (!m_content.isEmpty())',
        '        writer.writeCharacters(m_content);',
        '    writer.writeEndElement();',
        '}',
        '',
    ]
    return out


def setters(c):
    n = c.name
    out = []
    for child in c.children:
        s = child.stem
        m = child.member
        if child.role == 'list':
            list_type = f'QList<{child.type} *>' if child.is_element else 'QStringList'
            out += [
                f'void {n}::setElement{s}(const {list_type} &list)',
                '{',
                f'    m_children |= {s};',
                f'    {m} = list;',
                '}',
                '',
            ]
            continue
        value = 'element' if child.is_element else 'value'
        if child.role == 'kind':
            body = []
            if child.is_element:
                # Handing back the element already held must not free it.
                body += [f'    if (element == {m})', '        return;']
            body += ['    clear(false);', f'    m_kind = {s};', f'    {m} = {value};']
        else:
            body = []
            if child.is_element:
                body += [f'    if (element != {m})', f'        delete {m};']
            body += [f'    m_children |= {s};', f'    {m} = {value};']
        out += [f'void {n}::setElement{s}({child.parameter})', '{'] + body + ['}', '']
        if child.is_element and c.takes:
            out += [f'{child.type} *{n}::takeElement{s}()', '{', f'    {child.type} *element = {m};', f'    {m} = nullptr;']
            if child.role == 'one':
                out.append(f'    m_children &= ~{s};')
            out += ['    return element;', '}', '']
        if child.role == 'one':
            out += [f'void {n}::clearElement{s}()', '{']
            if child.is_element:
                out += [f'    delete {m};', f'    {m} = nullptr;']
            out += [f'    m_children &= ~{s};', '}', '']
    return out


HEADER_START = '''// Generated by generate_ui4.py from ui4.table; edit those instead.
#ifndef UI4_H
#define UI4_H

#include <QList>
#include <QString>
#include <QStringList>

class QXmlStreamReader;
class QXmlStreamWriter;

'''

SOURCE_START = '''// Generated by generate_ui4.py from ui4.table; edit those instead.
#include "ui4.h"

#include "domxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

'''


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    classes = parse_table(sys.argv[1])
    header = HEADER_START
    header += '\n'.join(f'class {c.name};' for c in classes) + '\n\n'
    header += '\n\n'.join(declaration(c) for c in classes) + '\n\n#endif // UI4_H\n'
    source = SOURCE_START + '\n'.join(definitions(c) for c in classes)
    for name, text in (('ui4.h', header), ('ui4.cpp', source)):
        with open(os.path.join(sys.argv[2], name), 'w', encoding='utf-8') as output:
            output.write(text)


if __name__ == '__main__':
    main()
