// What the IDE tells a language server it can do (the `capabilities` of
// `initialize`): UTF-16 positions (a QString's own), incremental text
// sync, work-done progress, diagnostics with tags and versions, links to
// locations, hierarchical outlines, rename with a preparing step, quick
// fixes as literal code actions, workspace edits with document versions,
// and clangd's inactive-regions notification for code the conditionals
// leave out. A pure function.
#ifndef TARNWICK_IDE_LSP_CAPABILITIES_H_
#define TARNWICK_IDE_LSP_CAPABILITIES_H_

#include <QJsonObject>

namespace tarnwick {

QJsonObject ClientCapabilities();

}  // namespace tarnwick

#endif  // TARNWICK_IDE_LSP_CAPABILITIES_H_
