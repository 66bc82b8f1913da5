// A shop database for the dashboard figures: small builders for the rows the figures read, the
// shop of 15/03/2026 whose figures were worked out by hand, and the build over a read-only
// connection of its own, as the program opens it.
#pragma once

#include "indicators/Consultas.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace indicadorestest {

inline const QDate kHoje(2026, 3, 15);

class LojaTest : public testsupport::DatabaseTest {
protected:
    // Every test starts from empty tables of figures (the seeded customer stays).
    void SetUp() override;

    static void insere(const QString &tabela, const QVariantMap &valores);
    static void usuario(int codigo, const QString &login);
    static void produto(int codigo, const QString &descricao, const QString &custo);
    static void venda(int codigo, const QDate &data, const QString &situacao, const QString &total,
                      const QString &desconto, int usuario, int caixa = 0, int lote = 0);
    static void itemVenda(int venda, int produto, const QString &qtd, const QString &preco, const QString &total,
                          const QString &situacao, const QString &desconto = QStringLiteral("0"));
    static void nfe(int codigo, const QDate &data, const QString &situacao, const QString &total,
                    const QString &desconto, int usuario);
    static void itemNfe(int codigo, int nfe, int produto, const QString &qtd, const QString &preco,
                        const QString &total, const QString &desconto = QStringLiteral("0"));
    static void nfce(int codigo, const QDate &data, const QString &situacao, const QString &total);
    static void pagamento(int codigo, int venda, const QString &tipo, const QString &valor,
                          const QString &situacao = QStringLiteral("F"));

    // The shop of 15/03/2026 (see LojaFixture.cpp for what it holds).
    static void loja();

    // GerarJSON over a read-only connection to the suite's database; the text is kept under
    // ARTIFACTS_DIR/indicators.
    static QString gera(const indicators::Opcoes &opcoes, const QDate &hoje = kHoje);
    // Fails the test unless python3 -m json.tool accepts the text.
    static void validaJsonTool(const QString &texto);
};

// The text without the blanks and line breaks between tokens (strings kept as they are).
QString compacto(const QString &json);

} // namespace indicadorestest
