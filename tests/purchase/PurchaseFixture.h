// A signed-in data module of company 1 (in SP) with the import screen's logic open, and the
// builders of the supplier-note tests: files of notes, staged rows read back, products.
#pragma once

#include "support/purchase/NotaFornecedor.h"

#include "support/dados/SigninFixture.h"

#include "purchase/Xml.h"

#include <memory>
#include <ostream>

// Texts in the failures as text.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace purchasetest {

using Kind = testsupport::ScriptedDialogs::Kind;

class PurchaseTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The note written as a file of the test's folder (and kept under ARTIFACTS_DIR, under
    // invalid/ when it is meant to be refused); its path.
    QString arquivo(const QByteArray &conteudo, const QString &nome, bool invalido = false);
    // A note of a layout with no schema shipped is kept beside the refused ones: no schema checker
    // could pass it, though the import takes it.
    QString arquivo(const NotaFornecedor &n, const QString &nome)
    {
        return arquivo(xmlNota(n), nome, n.versao != QLatin1String("4.00"));
    }
    // "Buscar XML" answered Yes and given the file.
    void importa(const QString &caminho);
    void executa(const QString &sql, const QVariantMap &params = {});
    // The staged items' column, in item order.
    QStringList itens(const QString &coluna);
    // A product of company 1, group 1, unit UN.
    void produto(int codigo, const QString &descricao, const QString &barra, const QString &grade = QStringLiteral("N"));
    // The count a "select count(*)" gives.
    int conta(const QString &sql, const QVariantMap &params = {}) { return valor(sql, params).toInt(); }
    // isql-fb's reading of the staging, as another program would see it.
    QStringList isql(const QString &sql);

    std::unique_ptr<purchase::TFrmXml> tela;
};

} // namespace purchasetest
