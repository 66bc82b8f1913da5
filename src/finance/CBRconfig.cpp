// The bank-slip settings screen's logic.
#include "finance/CBRconfig.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/boleto/Enums.h"
#include "platform/db/UnitOfWork.h"

#include <QDir>

namespace finance {

using core::campo;

TfrmCBRconfig::TfrmCBRconfig(core::TDados &dados) : qryDefault(dados.Conexao), m_dados(dados)
{
    qryDefault.setSql(QStringLiteral("select * from CBR_CONFIG where ID_EMPRESA = :ID_EMPRESA"));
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
    campo(qryDefault, "ID_EMPRESA").setAsInteger(m_dados.idEmpresa);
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

void TfrmCBRconfig::DefinePasta(const QString &coluna, const QString &pasta)
{
    if (pasta.isEmpty())
        return;
    if (!core::editando(qryDefault))
        qryDefault.edit();
    qryDefault.fieldByName(coluna).setAsString(QDir::toNativeSeparators(pasta));
}

void TfrmCBRconfig::Confirmar()
{
    QVariantMap linha;
    QStringList colunas, parametros;
    for (int i = 0; i < qryDefault.fieldCount(); ++i) {
        db::Field &f = qryDefault.field(i);
        if (f.calculated())
            continue;
        linha.insert(f.fieldName(), f.value());
        colunas << f.fieldName();
        parametros << u':' + f.fieldName();
    }
    linha.insert(QStringLiteral("ID_EMPRESA"), m_dados.idEmpresa);
    try {
        // One row per company: stored whether it was there before or not.
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update or insert into CBR_CONFIG (%1) values (%2) matching (ID_EMPRESA)")
                                        .arg(colunas.join(u','), parametros.join(u',')),
                                    linha);
        });
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n") +
                          QString::fromUtf8(e.what()));
    }
    qryDefault.cancel();
    FRetornoCadastro.Alterado = true;
    FRetornoCadastro.Identificador = m_dados.idEmpresa;
}

void TfrmCBRconfig::Cancelar()
{
    if (qryDefault.active())
        qryDefault.cancel();
    FRetornoCadastro.Alterado = false;
}

} // namespace finance
