/*
 * Finds the help files on disk and keeps a writable copy of them in a cache directory named by a
 * hash of their contents. A caller passes the path from findCollection to workingCopy and opens
 * the path that returns; an empty string from either means there is no usable help.
 */
#include "HelpCollection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarvel::help {

QString contextId(int context) {
    return QStringLiteral("context-%1").arg(context);
}

QString findCollection(const QString& programDir, const QString& installedRelative) {
    const QDir program(programDir);
    // A directory counts only if it holds both files, so a lone collection file beside the program
    // does not hide a complete installed pair.
    for (const QString& dir : {program.filePath(QStringLiteral("Help")), program.filePath(installedRelative)}) {
        const QFileInfo collection(QDir(dir).filePath(kCollectionFile));
        if (collection.isFile() && QFileInfo(QDir(dir).filePath(kDocumentationFile)).isFile())
            return collection.absoluteFilePath();
    }
    return {};
}

namespace {

// QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
// half-written file under the final name.
bool copyInto(const QByteArray& bytes, const QString& path) {
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

QString workingCopy(const QString& collection, const QString& cacheRoot) {
    const QDir source = QFileInfo(collection).absoluteDir();
    QFile qhc(collection);
    QFile qch(source.filePath(kDocumentationFile));
    if (!qhc.open(QIODevice::ReadOnly) || !qch.open(QIODevice::ReadOnly))
        return {};
    const QByteArray collectionBytes = qhc.readAll();
    const QByteArray documentationBytes = qch.readAll();

    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(collectionBytes);
    hash.addData(documentationBytes);
    // The first 16 hex digits, 64 bits of the hash, name the directory: changed help files get a
    // new copy, unchanged ones find the old copy again.
    const QString name = QString::fromLatin1(hash.result().toHex().left(16));
    const QDir target(QDir(cacheRoot).filePath(name));
    const QString copy = target.filePath(kCollectionFile);
    // The engine changes its collection file as it works, so only the documentation tells whether the
    // copy is whole: it is written last.
    const QFileInfo copied(target.filePath(kDocumentationFile));
    if (copied.isFile() && copied.size() == documentationBytes.size() && QFileInfo(copy).isFile())
        return copy;
    if (!QDir().mkpath(target.path()) || !copyInto(collectionBytes, copy) ||
        !copyInto(documentationBytes, target.filePath(kDocumentationFile)))
        return {};
    return copy;
}

} // namespace tarvel::help
