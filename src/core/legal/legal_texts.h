// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace talvorn {

// The texts the program ships about itself: the licences of the components it
// links or ships, and its German terms of use and privacy notes. The files
// live among the assets; the components stand in "licenses/components.json",
// the one list the packaging reads too.
namespace LegalTexts {

struct Component {
    QString name;
    QString usage;         // what the program uses it for
    QString licence;       // short name of the licence
    QStringList files;     // relative to the asset folder, shown one after the other
    QStringList libraries; // sonames and DLL names that belong to it
    QStringList platforms; // where it ships ("linux", "windows"); empty: everywhere
};

struct ComponentList {
    QList<Component> components;
    // Linked by every program and needing no notice (C library, compiler run-time).
    QStringList systemLibraries;
};

// The list as the asset folder holds it; empty when the file is missing or unreadable.
// assetDir: the folder holding "licenses/..." (empty: the program's assets).
ComponentList componentList(const QString& assetDir = {});
// Every component that ships on this platform, in the order the licence page lists them.
QList<Component> components(const QString& assetDir = {});
// The linked libraries that neither a component nor the system list names.
QStringList unlistedLibraries(const QStringList& linked, const ComponentList& list);
// The component's files joined; a missing file is named instead of its text.
QString licenceText(const Component& component, const QString& assetDir = {});

// The two documents as HTML; empty when the file is missing.
QString termsOfUse(const QString& assetDir = {});
QString privacyNotes(const QString& assetDir = {});

} // namespace LegalTexts
} // namespace talvorn
