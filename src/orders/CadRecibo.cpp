// The receipt editor. A new receipt's number is taken again when it is stored, so that two
// terminals starting receipts at once never store the same number.
#include "orders/CadRecibo.h"

#include "orders/CadDevolucao.h"
#include "orders/ValorPorExtenso.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace orders {

// Keeps one receipt in public fields, which novo fills with defaults and abre fills from RECIBO.
// Call one of the two before Salvar, because they set insercao, which decides between insert and
// update. Salvar checks the fields, writes the row in one unit of work and raises fechar; Sair
// raises the same flag and writes nothing.
TfrmCadRecibo::TfrmCadRecibo(core::TDados &dados) : m_dados(dados) {}

QString TfrmCadRecibo::extenso() const
{
    return Extenso(valor);
}

// The number given here is provisional: Salvar overwrites codigo with the one InsereNumerado
// returns.
void TfrmCadRecibo::novo(int proximo)
{
    codigo = proximo;
    dataEmissao = base::Clock::today();
    nominal.clear();
    referente1.clear();
    referente2.clear();
    valor = base::Currency();
    insercao = true;
    fechar = false;
}

// The fields are assigned only once the row is found, so a false result leaves the editor's
// previous contents untouched.
bool TfrmCadRecibo::abre(int codigoRecibo)
{
    const QVariantMap r = core::linha(m_dados.Conexao, QStringLiteral("select * from RECIBO where CODIGO = :C"), {{"C", codigoRecibo}});
    if (r.isEmpty())
        return false;
    codigo = codigoRecibo;
    dataEmissao = r.value(QStringLiteral("DATA_EMISSAO")).toDate();
    nominal = r.value(QStringLiteral("NOMINAL")).toString();
    referente1 = r.value(QStringLiteral("REFERENTE1")).toString();
    referente2 = r.value(QStringLiteral("REFERENTE2")).toString();
    valor = moeda(r.value(QStringLiteral("VALOR")));
    insercao = false;
    fechar = false;
    return true;
}

bool TfrmCadRecibo::Salvar()
{
    if (nominal.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe o campo Recebido de!"));
        foco = QStringLiteral("edtNominal");
        return false;
    }
    if (referente1.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe o campo Referente a!"));
        foco = QStringLiteral("edtReferente1");
        return false;
    }
    // Longer texts are cut to 200 and 150 characters in the row only; the fields on screen keep
    // what was typed.
    QVariantMap v{{QStringLiteral("DATA_EMISSAO"), dataEmissao},
                  {QStringLiteral("NOMINAL"), nominal.left(200)},
                  {QStringLiteral("REFERENTE1"), referente1.left(150)},
                  {QStringLiteral("REFERENTE2"), referente2.left(150)},
                  {QStringLiteral("VALOR"), QVariant::fromValue(valor.round(2))},
                  {QStringLiteral("SITUACAO"), QStringLiteral("A")}};
    db::unitOfWork(m_dados.Conexao, [&] {
        // The update leaves FKEMPRESA out, so a stored receipt stays with its company.
        if (!insercao) {
            v.insert(QStringLiteral("CODIGO"), codigo);
            m_dados.Conexao.execSQL(QStringLiteral("update RECIBO set DATA_EMISSAO = :DATA_EMISSAO, NOMINAL = :NOMINAL, REFERENTE1 = :REFERENTE1, "
                                                   "REFERENTE2 = :REFERENTE2, VALOR = :VALOR, SITUACAO = :SITUACAO where CODIGO = :CODIGO"),
                                    v);
            return;
        }
        v.insert(QStringLiteral("FKEMPRESA"), m_dados.idEmpresa);
        // Each call works on its own copy of v, so a chosen key never remains in the shared
        // values.
        codigo = m_dados.InsereNumerado(QStringLiteral("RECIBO"), QStringLiteral("CODIGO"), [&](int chave) {
            QVariantMap linha = v;
            linha.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("RECIBO"), linha), linha);
        });
    });
    // Reached only when the unit of work ends without an exception; after a failure insercao is
    // unchanged and the editor stays open. Once cleared, another Salvar updates this row instead
    // of inserting a second.
    insercao = false;
    fechar = true;
    return true;
}

void TfrmCadRecibo::Sair()
{
    fechar = true;
}

void TfrmCadRecibo::Esc()
{
    if (ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair do cadastro de recibo?"), QStringLiteral("Confirmação")))
        Sair();
}

} // namespace orders
