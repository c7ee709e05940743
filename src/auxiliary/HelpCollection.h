#pragma once

#include <QString>

// Where the program's help collection stands and the copy of it that the help engine works on.
namespace tarvel::help {

inline const QString kCollectionFile = QStringLiteral("tarvel.qhc");
inline const QString kDocumentationFile = QStringLiteral("tarvel.qch");

// The identifier of the topic of a help context number.
QString contextId(int context);

// The collection file: in Help/ beside the program first, then in the installed share directory
// (relative to the program's directory). Empty when neither holds one.
QString findCollection(const QString& programDir, const QString& installedRelative);

// The engine writes its search index beside the collection, and the installed one may be read-only:
// the collection and its documentation are copied into a directory of their own under cacheRoot, named
// by their contents, so that each build gets its own index. The copy's collection file, or empty.
QString workingCopy(const QString& collection, const QString& cacheRoot);

} // namespace tarvel::help
