// The company's PIX settings, the PIX rows of a sale and LogPIX.txt.
#include "pix/RegistroPix.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/security/SecretStore.h"
#include "platform/db/UnitOfWork.h"

#include <QFile>

namespace pix {

// Reads the company's PIX settings, records received payments and keeps the PIX error log. The
// settings come as a map from column name to value, with the secret columns replaced by what
// readSecret returns. GravarPix writes its row in a unit of work; when that fails it rolls back,
// logs through registraLogPix and asks the operator whether to repeat.
QVariantMap empresaPix(core::TDados &dados)
{
    QVariantMap r;
    core::consulta(dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :E"), {{"E", dados.idEmpresa}},
                   [&r](db::Query &q) {
                       if (q.isEmpty())
                           return;
                       for (const QString &nome : q.fieldNames())
                           r.insert(nome.toUpper(), q.fieldByName(nome).value());
                   });
    for (const char *segredo : {"BASICTOKEN_BB", "APPKEY_BB", "ACCESSTOKEN_MERCADOPAGO"}) {
        const QString coluna = QString::fromLatin1(segredo);
        r[coluna] = security::readSecret(r.value(coluna).toString().trimmed());
    }
    return r;
}

void registraLogPix(const QString &linha)
{
    QFile f(base::pathJoin(base::programFolder(), QStringLiteral("LogPIX.txt")));
    // "\r\n" is replaced first so that it becomes one blank, not two. If the file does not open,
    // the line is dropped without an error.
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write(QString(linha).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ').toUtf8() + '\n');
}

bool GravarPix(core::TDados &dados, int venda, const QString &idPix)
{
    for (;;) {
        try {
            db::unitOfWork(dados.Conexao, [&] {
                // Of several PIX payment rows in the sale, the one with the highest VALOR is
                // taken, then the lowest CODIGO. Without one, FK_VENDA_FPG is written as null.
                const int fpg = core::primeiroInteiro(
                    dados.Conexao,
                    QStringLiteral("select first 1 CODIGO from VENDAS_FPG where VENDAS_MASTER = :V and TIPO = 'I' order by VALOR desc, CODIGO"),
                    {{"V", venda}});
                dados.InsereNumerado(QStringLiteral("PIX"), QStringLiteral("CODIGO"), [&](int chave) {
                    dados.Conexao.execSQL(QStringLiteral("insert into PIX (CODIGO, FK_VENDA, FK_VENDA_FPG, ID_PIX) values (:C, :V, :F, :I)"),
                                          {{"C", chave}, {"V", venda}, {"F", fpg > 0 ? QVariant(fpg) : QVariant()}, {"I", idPix}});
                });
            });
            return true;
        } catch (const std::exception &e) {
            const auto *erro = dynamic_cast<const base::Error *>(&e);
            const QString texto = erro ? erro->message() : QString::fromLocal8Bit(e.what());
            // Done before the question, so no transaction stays open while the operator decides
            // and the next attempt starts anew.
            if (dados.Conexao.inTransaction())
                dados.Conexao.rollback();
            registraLogPix(texto);
            if (!ui::dialogs().question(QStringLiteral("PAGAMENTO PIX RECEBIDO, MAS NÃO GRAVADO (") + idPix + QStringLiteral("):\r\n") +
                                        texto + QStringLiteral("\r\nTentar gravar novamente?")))
                return false;
        }
    }
}

} // namespace pix
