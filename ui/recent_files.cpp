#include "recent_files.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace korpel::ui {

namespace {

const QString kKey = QStringLiteral("recentFiles");


void Store(const std::vector<std::string>& files) {
    QStringList list;
    // Names are kept as the file system spells them, byte for byte.
    for (const std::string& file : files) list << QString::fromLatin1(QByteArray::fromStdString(file).toBase64());
    QSettings settings(QStringLiteral("Korpel"), QStringLiteral("korpel"));
    settings.setValue(kKey, list);
}

}  // namespace

std::vector<std::string> RecentFiles::Files() const {
    QSettings settings(QStringLiteral("Korpel"), QStringLiteral("korpel"));
    std::vector<std::string> files;
    for (const QString& entry : settings.value(kKey).toStringList()) {
        const std::string file = QByteArray::fromBase64(entry.toLatin1()).toStdString();
        if (!file.empty() && files.size() < kMaxFiles) files.push_back(file);
    }
    return files;
}

void RecentFiles::Add(const std::string& path) {
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(path)));
    const std::string absolute = QFile::encodeName(info.absoluteFilePath()).toStdString();
    std::vector<std::string> files = Files();
    files.erase(std::remove(files.begin(), files.end(), absolute), files.end());
    files.insert(files.begin(), absolute);
    if (files.size() > kMaxFiles) files.resize(kMaxFiles);
    Store(files);
}

void RecentFiles::Remove(const std::string& path) {
    std::vector<std::string> files = Files();
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    Store(files);
}

}  // namespace korpel::ui
