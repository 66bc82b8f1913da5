// The bank-slip settings screen's logic.
#include "finance/CBRconfig.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/boleto/Enums.h"

#include <QDir>

namespace finance {

using core::campo;

// The base class receives the address of qryDefault before that member is constructed. This works
// because the base constructor only stores the pointer and tests it for null; it must not use the
// dataset.
TfrmCBRconfig::TfrmCBRconfig(core::TDados &dados)
    : TfrmDefaultCadastro(dados.Conexao, &qryDefault), qryDefault(dados.Conexao), m_dados(dados)
{
    qryDefault.setSql(QStringLiteral("select * from CBR_CONFIG where ID_EMPRESA = :ID_EMPRESA"));
    qryDefault.setUpdateTable(QStringLiteral("CBR_CONFIG"));
    qryDefault.setKeyFields(QStringLiteral("ID_EMPRESA"));
    FCampoChave = QStringLiteral("ID_EMPRESA");
}

const QStringList &TfrmCBRconfig::Tipos()
{
    return boleto::nomesTipoCobranca();
}

QString TfrmCBRconfig::PastaBoleto(const QString &sub)
{
    const QString boleto = base::pathJoin(base::programFolder(), QStringLiteral("Boleto"));
    return sub.isEmpty() ? boleto : base::pathJoin(boleto, sub);
}

void TfrmCBRconfig::FormCreate()
{
    // A folder that cannot be made leaves its default empty: ConfigurarBoleta then refuses.
    for (const QString &sub : {QString(), QStringLiteral("Remessa"), QStringLiteral("Retorno"), QStringLiteral("Backup")})
        QDir().mkpath(PastaBoleto(sub));
}

void TfrmCBRconfig::FormShow()
{
    qryDefault.close();
    qryDefault.paramByName(QStringLiteral("ID_EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryDefault.open();
    // Either branch leaves the dataset in Insert or Edit, the two states in which Confirmar posts.
    if (qryDefault.isEmpty())
        novaLinha();
    else
        qryDefault.edit();
    // Whether the row is new or stored, confirming stores what is open.
    FOperacao = TOperacao::TIncluir;
}

void TfrmCBRconfig::novaLinha()
{
    qryDefault.append();
    // The query parameter only filters what is read; the new row needs its company written
    // explicitly.
    campo(qryDefault, "ID_EMPRESA").setAsInteger(m_dados.idEmpresa);
    // Tests for the folder without creating it, so FormCreate has to run before FormShow for the
    // defaults to be filled on first use.
    const auto pasta = [](const char *coluna, const char *sub, db::Dataset &ds) {
        const QString p = PastaBoleto(QString::fromLatin1(sub));
        if (QDir(p).exists())
            campo(ds, coluna).setAsString(QDir::toNativeSeparators(p));
    };
    pasta("DIRENVIA", "Remessa", qryDefault);
    pasta("DIRRECEBE", "Retorno", qryDefault);
    pasta("DIRRECEBEBKP", "Backup", qryDefault);
    campo(qryDefault, "LOCALPAGTO").setAsString(QStringLiteral("PAGAR EM QUALQUER BANCO OU NAS CASAS LOTERICAS"));
    campo(qryDefault, "CNAB").setAsString(QStringLiteral("CNAB 240"));
    campo(qryDefault, "VLRTARIFABOLETA").setAsCurrency(base::Currency());
}

// An empty pasta keeps the folder already set. The choice stays in the open row until Confirmar
// posts it.
void TfrmCBRconfig::DefinePasta(const QString &coluna, const QString &pasta)
{
    if (pasta.isEmpty())
        return;
    // A row already being inserted or edited is left in that state, so the other typed fields are
    // kept.
    if (!core::editando(qryDefault))
        qryDefault.edit();
    qryDefault.fieldByName(coluna).setAsString(QDir::toNativeSeparators(pasta));
}

} // namespace finance
