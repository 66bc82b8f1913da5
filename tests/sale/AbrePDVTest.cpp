// Whose cash account is open decides whether the back office asks the operator's login before the
// sale screen: the signed-in user's own open account counts, not the first open account found.
#include "support/venda/VendaFixture.h"

#include "core/Dados.h"
#include "sale/AbrePDV.h"

namespace saletest {
namespace {

class AbrePDV : public VendaTest {};

struct CasoCaixa {
    const char *nome;
    const char *contas; // rows "codigo,usuario,situacao" separated by ';'
    bool doUsuario;
};

TEST_F(AbrePDV, CaixaDoUsuarioAnswersForTheSignedInUserAlone)
{
    const CasoCaixa casos[] = {
        {"nenhuma conta aberta", "", false},
        {"só a conta de outro usuário aberta", "901,2,A", false},
        {"a de outro aberta antes da do usuário", "901,2,A;902,1,A", true},
        {"a do usuário aberta, a de outro fechada", "901,2,F;902,1,A", true},
        {"a do usuário fechada", "902,1,F", false},
    };
    dados->idUsuario = 1;
    for (const CasoCaixa &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("update CONTAS set SITUACAO='F'"));
        executa(QStringLiteral("delete from CONTAS where CODIGO >= 900"));
        for (const QString &linha : QString::fromUtf8(c.contas).split(u';', Qt::SkipEmptyParts)) {
            const QStringList v = linha.split(u',');
            executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO, ID_USUARIO) "
                                   "values (%1, 'CAIXA %1', 'C', 'S', 1, '%3', %2)")
                        .arg(v[0], v[1], v[2]));
        }
        EXPECT_EQ(sale::CaixaDoUsuario(*dados), c.doUsuario);
    }
}

} // namespace
} // namespace saletest
