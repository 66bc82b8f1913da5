// The road CT-e's transmission: query of a stored key, build, send, and what is stored of each.
#include "transport/TransmissaoCTe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "transport/DmCTe.h"
#include "transport/PreencheCTe.h"

namespace transport {

using namespace Qt::StringLiterals;

// Takes a stored road CT-e to the authorised state, either by sending it or by recovering an
// authorisation already given. TransmiteCTe checks the row, prepares the component, lets
// jaAutorizado ask about the stored key, and otherwise builds, signs, validates, stores and sends;
// both paths end in GravaAutorizacaoCTe. The component and its document list are shared through
// TdmCTe, so the list is cleared before each use. The authorisation is stored before the XML and
// PDF are written, so an error in those files comes after the row is already updated.
void GravaAutorizacaoCTe(core::TDados &dados, int codigo, cte::Conhecimento &c)
{
    db::unitOfWork(dados.Conexao, [&] {
        // The Id is "CTe" followed by the 44-digit key, so mid(3) leaves the 44 characters that
        // jaAutorizado later requires.
        dados.Conexao.execSQL(u"update CTE_MASTER set PROTOCOLO = :P, CHAVE = :C, XML = :X, DATA = :D,"
                              " SITUACAO = 'T' where CODIGO = :CODIGO"_s,
                              {{u"P"_s, c.CTe().procCTe.nProt},
                               {u"C"_s, c.CTe().infCTe.Id.mid(3)},
                               {u"X"_s, c.XMLOriginal()},
                               {u"D"_s, c.CTe().ide.dhEmi.date()},
                               {u"CODIGO"_s, codigo}});
    });
    c.GravarXML();
    c.ImprimirPDF();
}

namespace {

// A stored key with its XML asked to the authority: true when it is authorised, and then stored.
bool jaAutorizado(TdmCTe &dm, core::TDados &dados, int codigo, const QVariantMap &linha)
{
    const QString chave = linha.value(u"CHAVE"_s).toString().trimmed();
    const QString xml = linha.value(u"XML"_s).toString();
    // Without a full key and its XML there is nothing to ask about, and the caller goes on to a
    // fresh build.
    if (chave.size() != 44 || xml.trimmed().isEmpty())
        return false;
    cte::TDAZuCTe &c = dm.DAZuCTe;
    c.Conhecimentos().LoadFromString(xml, false);
    c.Consultar();
    // The count is tested before element 0 is read below.
    if (!cte::TDAZuCTe::cStatConfirmado(c.WebServices().Consulta.cStat) || c.Conhecimentos().Count() == 0)
        return false;
    GravaAutorizacaoCTe(dados, codigo, c.Conhecimentos()[0]);
    return true;
}

[[noreturn]] void falhaDoEnvio(cte::TDAZuCTe &c, const QString &texto)
{
    const cte::TCTeRecepcao &envio = c.WebServices().Enviar;
    const cte::TCTeRetRecepcao &retorno = c.WebServices().Retorno;
    // The return query's answer wins when it has a status; at 0 the status and reason both come
    // from the reception, so the pair never mixes two answers.
    const int cStat = retorno.cStat ? retorno.cStat : envio.cStat;
    const QString motivo = retorno.cStat ? retorno.xMotivo : envio.xMotivo;
    QString msg = u"Falha na transmissão do CTe!"_s;
    if (cStat)
        msg += u"\nStatus: %1\nMotivo: %2"_s.arg(cStat).arg(motivo);
    // The exception's text is added only when the reason does not already contain it. With no
    // status at all it is the only detail shown.
    if (!texto.isEmpty() && !motivo.contains(texto))
        msg += u'\n' + texto;
    throw base::Error(msg);
}

} // namespace

QString TransmiteCTe(TdmCTe &dm, core::TDados &dados, int codigo)
{
    const QVariantMap linha = core::linha(
        dados.Conexao, u"select CFOP, CST_ICMS, CHAVE, XML from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, codigo}});
    if (linha.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    // An empty or non-numeric CFOP converts to 0 and is refused like a null one.
    if (linha.value(u"CFOP"_s).isNull() || linha.value(u"CFOP"_s).toInt() == 0)
        throw base::Error(u"Digite a CFOP!"_s);
    if (linha.value(u"CST_ICMS"_s).toString().trimmed().isEmpty())
        throw base::Error(u"Digite o CST!"_s);

    // The company's certificate, folders and printer, whatever the component last served.
    dm.ConfiguraCTe();
    // The report object outlives this call, so a flag left true by an earlier use would still be
    // set when the PDF is made.
    dm.DAZuCTeDACTeRL1.Cancelada = false;
    cte::TDAZuCTe &c = dm.DAZuCTe;
    c.Conhecimentos().Clear();
    if (jaAutorizado(dm, dados, codigo, linha))
        return u"Conhecimento de frete já transmitido!"_s;

    // jaAutorizado may have loaded the old XML and returned false; left in the list, that document
    // would be element 0 instead of the one built next.
    c.Conhecimentos().Clear();
    PreencheCTe(dados, codigo, c.Conhecimentos());
    c.Conhecimentos().Assinar();
    // Signing and validation come before the store, so a refusal raised here leaves the previous
    // key and XML in the row.
    c.Conhecimentos().Validar();
    // A reference into the list, used until the end: the list must not be cleared or refilled
    // after this.
    cte::Conhecimento &doc = c.Conhecimentos()[0];
    // Kept before the send, so that the next attempt asks for this key instead of sending twice.
    db::unitOfWork(dados.Conexao, [&] {
        dados.Conexao.execSQL(u"update CTE_MASTER set CHAVE = :C, XML = :X where CODIGO = :CODIGO"_s,
                              {{u"C"_s, doc.CTe().infCTe.Id.mid(3)}, {u"X"_s, doc.XMLOriginal()}, {u"CODIGO"_s, codigo}});
    });
    bool enviado = false;
    try {
        enviado = c.Enviar(u"0"_s, false, false);
    } catch (const base::Error &e) {
        falhaDoEnvio(c, e.message());
    }
    // A send that raises nothing is not enough; the document itself must be confirmed before it is
    // stored as authorised.
    if (!enviado || !doc.Confirmado())
        falhaDoEnvio(c, {});
    GravaAutorizacaoCTe(dados, codigo, doc);
    return u"CTe transmitido com sucesso!"_s;
}

} // namespace transport
