// The transport desk's tests: a connected data module with two companies, a user with the
// screens' rights, the CT-e parameters row of company 1 and the NF-e module whose status window
// every transport module shares.
#pragma once

#include "support/dados/SigninFixture.h"

#include "fiscal/DmNFe.h"

#include <QStringList>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace transporttest {

// The status window as the module sees it: every text it was given, and whether it shows.
class JanelaGravada : public fiscal::JanelaStatus {
public:
    explicit JanelaGravada(int &criadas) { ++criadas; }
    void Mostrar(const QString &texto) override
    {
        textos << texto;
        visivel = true;
    }
    void Ocultar() override { visivel = false; }
    QStringList textos;
    bool visivel = false;
};

class CTeTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void executa(const QString &sql, const QVariantMap &params = {});
    // The rights row of the user on the screen kept under `menu` ("SSSS": ver, incluir, editar, excluir).
    void direitoTela(const QString &menu, const QString &flags = QStringLiteral("SSSS"));
    JanelaGravada *janela() const { return static_cast<JanelaGravada *>(nfe->Janela()); }

    std::unique_ptr<fiscal::TdmNFe> nfe;
    int janelasCriadas = 0;

private:
    int m_proximaTela = 900;
};

} // namespace transporttest
