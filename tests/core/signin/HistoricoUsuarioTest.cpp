// Activity-log viewer: the period, each filter as a bound condition, the details of the entry.
#include "support/dados/SigninFixture.h"

#include "core/HistoricoUsuario.h"
#include "core/SenhaUsuario.h"

#include "platform/base/Clock.h"

using namespace core;

namespace signintest {
namespace {

// Writes three log entries at chosen times with registraLog and reads them back through
// TfrmHistorico_usuario. The clock must be set before each entry and before the viewer is
// constructed, since both the entry dates and the default period come from it. The filters are
// plain fields that take effect when listar runs.
TEST_F(SigninTest, HistoricoFiltersThePeriodAndEachSetFilterAndShowsTheDetails)
{
    usuario(1, "ANA", "1");
    usuario(2, "BIA", "2");
    empresa(1, "LOJA");
    base::ClockOverride relogio(QDateTime(QDate(2026, 5, 20), QTime(8, 0)));
    dados->idEmpresa = 1;
    core::registraLog(*dados, 1, "Supervisor", "LIBERACAO", "Desconto", "V1", "Liberado por ANA");
    relogio.advance(60000);
    core::registraLog(*dados, 2, "Acesso", "LOGIN", "Login", "PC'1");
    relogio.set(QDateTime(QDate(2026, 4, 30), QTime(8, 0)));
    core::registraLog(*dados, 2, "Acesso", "LOGIN", "Login", "PC2");
    // Back in May before the viewer is built: its period is the whole current month, 1 to 31 May.
    relogio.set(QDateTime(QDate(2026, 5, 21), QTime(8, 0)));

    TfrmHistorico_usuario h(*dados);
    EXPECT_EQ(h.dataInicial, QDate(2026, 5, 1));
    EXPECT_EQ(h.dataFinal, QDate(2026, 5, 31));
    // The blank first item means no filter, and "Acesso" appears once although it was logged
    // twice.
    EXPECT_EQ(h.telas, (QStringList{"", "Acesso", "Supervisor"}));
    EXPECT_EQ(h.qryUsuario.recordCount(), 3);
    h.listar();
    ASSERT_EQ(h.qryLista.recordCount(), 2) << "April's entry is outside the period";
    EXPECT_EQ(h.qryLista.fieldByName("LOGIN").asString(), "BIA") << "newest first";

    // 0 and "" leave a filter off. " PC'1 " is found despite its outer blanks and its apostrophe.
    // The last case sets two filters that match different entries, so together they give no row.
    const struct {
        int usuario;
        const char *tela, *operacao, *registro;
        int linhas;
    } casos[] = {{1, "", "", "", 1}, {0, "Acesso", "", "", 1}, {0, "", "LIBERACAO", "", 1},
                 {0, "", "", " PC'1 ", 1}, {2, "Supervisor", "", "", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tela);
        h.usuario = c.usuario;
        h.tela = QString::fromLatin1(c.tela);
        h.operacao = QString::fromLatin1(c.operacao);
        h.registro = QString::fromLatin1(c.registro);
        h.listar();
        EXPECT_EQ(h.qryLista.recordCount(), c.linhas);
    }
    h.registro.clear();
    // The last pass left user 2 and "Supervisor" set. Two rows show that limpar drops them and
    // lists again by itself.
    h.limpar();
    EXPECT_EQ(h.qryLista.recordCount(), 2);
    h.qryLista.last();
    // The last row is the oldest, ANA's. The details follow the current row only after this call.
    h.linhaMudou();
    EXPECT_EQ(h.qryDetalhe.field(0).asString(), "Liberado por ANA");
}

} // namespace
} // namespace signintest
