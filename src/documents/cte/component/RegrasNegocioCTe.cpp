// The CT-e rejection rules checked locally.
#include "documents/cte/component/RegrasNegocioCTe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

#include <QStringList>

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// A number as `largura` digits with leading zeros; a wider one keeps its leftmost digits.
QString parte(qint64 valor, int largura)
{
    return QString::number(valor).rightJustified(largura, u'0').left(largura);
}

} // namespace

// Builds the parts in key order and compares them with the Id one after another. With a one-digit
// emission type they cover 2+2+2+14+2+3+9+1+8 = 43 digits, so the 44th, the check digit, is not
// compared.
bool ChaveCTeCorrespondeAosDados(const TCTe &c)
{
    const QString &id = c.infCTe.Id;
    const QDate emissao = c.ide.dhEmi.date();
    const QString partes[] = {
        parte(c.ide.cUF, 2),
        parte(emissao.year() % 100, 2),
        parte(emissao.month(), 2),
        dfe::SomenteNumeros(c.Emit.CNPJ).rightJustified(14, u'0').left(14),
        QString::number(c.ide.modelo),
        parte(c.ide.serie, 3),
        parte(c.ide.nCT, 9),
        dfe::TipoEmissaoToStr(c.ide.tpEmis),
        parte(c.ide.cCT, 8),
    };
    // Positions count from 4 in the Id: "CTe" comes first.
    qsizetype posicao = 3;
    // Each part starts where the previous one ended. An Id that is too short yields a shorter
    // piece, which differs from the part, so an empty Id returns false without a length check.
    for (const QString &p : partes) {
        if (id.mid(posicao, p.size()) != p)
            return false;
        posicao += p.size();
    }
    return true;
}

QString RegrasNegocioCTe(const TCTe &c, const ContextoRegrasCTe &contexto)
{
    QStringList linhas;
    // A rule that fires adds its line and lets the next ones run, so the user sees all the
    // problems at once.
    const auto regra = [&](bool falhou, const QString &linha) {
        if (falhou)
            linhas << linha;
    };
    regra(!ChaveCTeCorrespondeAosDados(c), u"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à "
                                           "concatenação dos campos correspondentes"_s);
    regra(!docfiscal::CodigoNumericoValido(c.ide.cCT, c.ide.nCT, 8),
          u"897-Rejeição: Código numérico em formato inválido "_s);
    regra(c.ide.tpAmb != contexto.Ambiente, u"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento "
                                            "(Tipo do ambiente do CT-e difere do ambiente do Web Service)"_s);
    // Series 889 passes and 890 is reported.
    regra(c.ide.serie > 889, u"503-Rejeição: Série utilizada fora da faixa permitida no Web Service (0-889)"_s);
    // The first two digits of a municipality code are its state: 3550308 gives "35", which must
    // equal the configured state code.
    regra(QString::number(c.Emit.enderEmit.cMun).left(2) != QString::number(contexto.UFCodigo),
          u"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"_s);
    if (linhas.isEmpty())
        return {};
    return u"Erro(s) nas Regras de negócios do Conhecimento: "_s + QString::number(c.ide.nCT) + u"\r\n"_s +
           linhas.join(u"\r\n"_s) + u"\r\n"_s;
}

} // namespace cte
