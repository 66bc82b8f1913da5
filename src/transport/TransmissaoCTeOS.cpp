// The CT-e OS transmission: query of a stored key, build, send, and what is stored of each.
#include "transport/TransmissaoCTeOS.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "transport/DmCTe.h"
#include "transport/PreencheCTeOS.h"

namespace transport {

using namespace Qt::StringLiterals;

ModeloCTeOS::ModeloCTeOS(cte::TDAZuCTe &componente) : m_componente(componente)
{
    m_componente.Configuracoes().Geral().SetModeloDF(cte::moCTeOS);
}

ModeloCTeOS::~ModeloCTeOS()
{
    m_componente.Configuracoes().Geral().SetModeloDF(cte::moCTe);
}

void GravaAutorizacaoCTeOS(core::TDados &dados, int codigo, cte::Conhecimento &c)
{
    const QDateTime emissao = c.CTe().ide.dhEmi;
    db::unitOfWork(dados.Conexao, [&] {
        dados.Conexao.execSQL(u"update CTE_MASTER set SITUACAO = '2', CHAVE = :C, XML = :X, PROTOCOLO = :P, DATA = :D,"
                              " HORA = :H where CODIGO = :CODIGO"_s,
                              {{u"C"_s, c.CTe().infCTe.Id.mid(3)},
                               {u"X"_s, c.XMLOriginal()},
                               {u"P"_s, c.CTe().procCTe.nProt},
                               {u"D"_s, emissao.date()},
                               {u"H"_s, emissao.time()},
                               {u"CODIGO"_s, codigo}});
    });
    c.GravarXML();
}

namespace {

// A stored key asked to the authority: true when it is authorised, and then recorded. With its
// signed XML the authorisation is stored whole; a key alone (a row of before the XML was kept)
// can only be marked a duplicate.
bool jaAutorizado(cte::TDAZuCTe &c, core::TDados &dados, int codigo, const QVariantMap &linha)
{
    const QString chave = linha.value(u"CHAVE"_s).toString().trimmed();
    const QString xml = linha.value(u"XML"_s).toString();
    if (chave.size() != 44)
        return false;
    c.Conhecimentos().Clear();
    if (xml.trimmed().isEmpty()) {
        c.Consultar(chave);
        if (!cte::TDAZuCTe::cStatConfirmado(c.WebServices().Consulta.cStat))
            return false;
        db::unitOfWork(dados.Conexao, [&] {
            dados.Conexao.execSQL(u"update CTE_MASTER set SITUACAO = '4' where CODIGO = :C"_s, {{u"C"_s, codigo}});
        });
        return true;
    }
    c.Conhecimentos().LoadFromString(xml, false);
    c.Consultar();
    if (!cte::TDAZuCTe::cStatConfirmado(c.WebServices().Consulta.cStat) || c.Conhecimentos().Count() == 0)
        return false;
    GravaAutorizacaoCTeOS(dados, codigo, c.Conhecimentos()[0]);
    return true;
}

[[noreturn]] void falhaDoEnvio(cte::TDAZuCTe &c, const QString &texto)
{
    const cte::TCTeRecepcao &envio = c.WebServices().Enviar;
    QString msg = u"Falha na transmissão do CTe OS!"_s;
    if (envio.cStat)
        msg += u"\nStatus: %1\nMotivo: %2"_s.arg(envio.cStat).arg(envio.xMotivo);
    if (!texto.isEmpty() && !envio.xMotivo.contains(texto))
        msg += u'\n' + texto;
    throw base::Error(msg);
}

} // namespace

QString TransmiteCTeOS(TdmCTe &dm, core::TDados &dados, int codigo)
{
    // The company's certificate, folders and printer, whatever the component last served.
    dm.ConfiguraCTe();
    const QVariantMap linha =
        core::linha(dados.Conexao, u"select SITUACAO, CHAVE, XML from CTE_MASTER where CODIGO = :C and FKEMPRESA = :E"_s,
                    {{u"C"_s, codigo}, {u"E"_s, dados.idEmpresa}});
    if (linha.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    if (linha.value(u"SITUACAO"_s).toString() != u"1"_s)
        throw base::Error(u"Cte não está Aberto!"_s);
    cte::TDAZuCTe &c = dm.DAZuCTe;
    if (jaAutorizado(c, dados, codigo, linha))
        return u"CT-e Já Transmitida!"_s;

    c.Conhecimentos().Clear();
    PreencheCTeOS(dados, codigo, c.Conhecimentos());
    cte::Conhecimento &doc = c.Conhecimentos()[0];
    bool enviado = false;
    {
        const ModeloCTeOS modelo(c);
        c.Conhecimentos().Assinar();
        c.Conhecimentos().Validar();
        // Kept before the send, so that the next attempt asks for this key instead of sending twice.
        db::unitOfWork(dados.Conexao, [&] {
            dados.Conexao.execSQL(u"update CTE_MASTER set CHAVE = :C, XML = :X where CODIGO = :CODIGO"_s,
                                  {{u"C"_s, doc.CTe().infCTe.Id.mid(3)}, {u"X"_s, doc.XMLOriginal()}, {u"CODIGO"_s, codigo}});
        });
        try {
            enviado = c.Enviar(u"1"_s, false, false);
        } catch (const base::Error &e) {
            falhaDoEnvio(c, e.message());
        }
    }
    if (!enviado || !doc.Confirmado())
        falhaDoEnvio(c, {});
    GravaAutorizacaoCTeOS(dados, codigo, doc);
    return u"CTe OS transmitido com sucesso!"_s;
}

} // namespace transport
