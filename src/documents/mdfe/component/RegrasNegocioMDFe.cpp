// The MDF-e rejection rules checked locally.
#include "documents/mdfe/component/RegrasNegocioMDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

#include <QStringList>

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// A number as `largura` digits with leading zeros; a wider one keeps its leftmost digits.
QString parte(qint64 valor, int largura)
{
    return QString::number(valor).rightJustified(largura, u'0').left(largura);
}

} // namespace

// Rebuilds the key's fields from the model and compares them with the Id in key order, so a new
// part must go in at its exact place. For UF 35 and an emission in March 2024 the first parts are
// "35", "24" and "03".
bool ChaveMDFeCorrespondeAosDados(const TMDFe &m)
{
    const QString &id = m.infMDFe.Id;
    const QDate emissao = m.Ide.dhEmi.date();
    const QString partes[] = {
        parte(m.Ide.cUF, 2),
        parte(emissao.year() % 100, 2),
        parte(emissao.month(), 2),
        dfe::SomenteNumeros(m.Emit.CNPJCPF).rightJustified(14, u'0').left(14),
        m.Ide.modelo,
        parte(m.Ide.serie, 3),
        parte(m.Ide.nMDF, 9),
        dfe::TipoEmissaoToStr(m.Ide.tpEmis),
        parte(m.Ide.cMDF, 8),
    };
    // Positions count from 5 in the Id: "MDFe" comes first.
    qsizetype posicao = 4;
    for (const QString &p : partes) {
        // mid past the end returns a shorter text, so an empty or truncated Id fails here instead
        // of being read out of bounds.
        if (id.mid(posicao, p.size()) != p)
            return false;
        posicao += p.size();
    }
    return true;
}

QString RegrasNegocioMDFe(const TMDFe &m, const ContextoRegrasMDFe &contexto)
{
    QStringList linhas;
    // Each condition is evaluated before the call, so a rule that fired does not stop the later
    // ones.
    const auto regra = [&](bool falhou, const QString &linha) {
        if (falhou)
            linhas << linha;
    };
    regra(!docfiscal::CodigoNumericoValido(m.Ide.cMDF, m.Ide.nMDF, 8),
          u"897-Rejeição: Código numérico em formato inválido "_s);
    regra(m.Ide.tpAmb != contexto.Ambiente,
          u"252-Rejeição: Tipo do ambiente do MDF-e difere do ambiente do Web Service"_s);
    // The first two digits of a city code are its state: 3550308 gives "35", compared with
    // UFCodigo.
    regra(QString::number(m.Emit.enderEmit.cMun).left(2) != QString::number(contexto.UFCodigo),
          u"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"_s);
    regra(m.Emit.enderEmit.UF != contexto.UF, u"247-Rejeição: Sigla da UF do Emitente difere da UF do Web Service"_s);
    regra(!ChaveMDFeCorrespondeAosDados(m),
          u"227-Rejeição: Chave de Acesso do Campo Id difere da concatenação dos campos correspondentes"_s);
    // The year follows "MDFe" and the two state digits. Two-digit texts sort as numbers do, so
    // "11" fires and "12" passes; an Id too short to hold a year gives an empty text, which also
    // fires.
    regra(m.infMDFe.Id.mid(6, 2) < u"12"_s, u"666-Rejeição: Ano da chave de acesso é inferior a 2012"_s);
    const QString &proprietario = m.rodo.veicTracao.prop.CNPJCPF;
    // An owner left empty counts as the issuer itself; the rule needs all the other conditions as
    // well.
    regra(contexto.VersaoDF >= ve300 && m.Ide.tpTransp != ttNenhum && m.Ide.tpEmit == teTranspCargaPropria &&
              m.Ide.modal == moRodoviario && (proprietario.isEmpty() || proprietario == m.Emit.CNPJCPF),
          u"458-Rejeição: Tipo de transportador (tpTransp) não deve ser preenchido"_s);
    if (linhas.isEmpty())
        return {};
    return u"Erro(s) nas Regras de negócios do Manifesto: "_s + QString::number(m.Ide.nMDF) + u"\r\n"_s +
           linhas.join(u"\r\n"_s) + u"\r\n"_s;
}

} // namespace mdfe
