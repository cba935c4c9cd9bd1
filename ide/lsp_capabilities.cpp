#include "ide/lsp_capabilities.h"

#include <QJsonArray>

namespace tarnwick {

QJsonObject ClientCapabilities() {
  const QJsonObject plain{{"dynamicRegistration", false}};
  QJsonObject text_document{
      {"synchronization",
       QJsonObject{{"dynamicRegistration", false}, {"didSave", false}}},
      {"publishDiagnostics",
       QJsonObject{
           {"relatedInformation", false},
           {"versionSupport", true},
           {"tagSupport", QJsonObject{{"valueSet", QJsonArray{1, 2}}}}}},
      {"definition",
       QJsonObject{{"dynamicRegistration", false}, {"linkSupport", true}}},
      {"references", plain},
      {"hover",
       QJsonObject{{"dynamicRegistration", false},
                   {"contentFormat", QJsonArray{"plaintext", "markdown"}}}},
      {"documentSymbol",
       QJsonObject{{"dynamicRegistration", false},
                   {"hierarchicalDocumentSymbolSupport", true}}},
      {"rename",
       QJsonObject{{"dynamicRegistration", false}, {"prepareSupport", true}}},
      {"codeAction",
       QJsonObject{{"dynamicRegistration", false},
                   {"isPreferredSupport", true},
                   {"codeActionLiteralSupport",
                    QJsonObject{{"codeActionKind",
                                 QJsonObject{{"valueSet",
                                              QJsonArray{"quickfix", "refactor",
                                                         "source"}}}}}}}},
      {"documentLink", plain},
      // clangd's extension: the server pushes the ranges the
      // conditionals leave out.
      {"inactiveRegionsCapabilities", QJsonObject{{"inactiveRegions", true}}},
  };
  QJsonObject workspace{
      {"applyEdit", true},
      {"workspaceEdit", QJsonObject{{"documentChanges", true}}},
      {"configuration", true},
      {"didChangeConfiguration", plain},
      {"executeCommand", plain},
      {"workspaceFolders", true},
  };
  return QJsonObject{
      {"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-16"}}}},
      {"window",
       QJsonObject{{"workDoneProgress", true}, {"showMessage", QJsonObject()}}},
      {"workspace", workspace},
      {"textDocument", text_document},
  };
}

}  // namespace tarnwick
