// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace talvorn {

// The texts the program ships about itself: the licences of the components it
// links or ships, and its German terms of use and privacy notes. The files
// live among the assets.
namespace LegalTexts {

struct Component {
    QString name;
    QString usage;     // what the program uses it for
    QString licence;   // short name of the licence
    QStringList files; // relative to the asset folder, shown one after the other
};

// Every component, in the order the licence page lists them.
QList<Component> components();
// The component's files joined; a missing file is named instead of its text.
// assetDir: the folder holding "licenses/..." (empty: the program's assets).
QString licenceText(const Component& component, const QString& assetDir = {});

// The two documents as HTML; empty when the file is missing.
QString termsOfUse(const QString& assetDir = {});
QString privacyNotes(const QString& assetDir = {});

} // namespace LegalTexts
} // namespace talvorn
