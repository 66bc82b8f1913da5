// The manifest's transmission: query of a stored key, build, send, and what is stored of each.
#include "transport/TransmissaoMDFe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/mdfe/services/WebServicesMDFe.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "transport/DmMDFe.h"
#include "transport/PreencheMDFe.h"

namespace transport {

using namespace Qt::StringLiterals;

namespace {

// The authorisation of the component's first manifest onto the row: status T, its protocol,
// key and authorised document, and the day it was issued (its dhEmi, never today).
void gravaAutorizado(core::TDados &dados, int codigo, mdfe::TManifesto &m)
{
    db::unitOfWork(dados.Conexao, [&] {
        dados.Conexao.execSQL(u"update MDFE_MASTER set PROTOCOLO = :P, CHAVE = :C, XML = :X, DATA_EMISSAO = :D,"
                              " SITUACAO = 'T' where CODIGO = :CODIGO"_s,
                              {{u"P"_s, m.MDFe().procMDFe.nProt},
                               {u"C"_s, m.MDFe().infMDFe.Id.mid(4)},
                               {u"X"_s, m.XMLOriginal()},
                               {u"D"_s, m.MDFe().Ide.dhEmi.date()},
                               {u"CODIGO"_s, codigo}});
    });
}

// A stored key with its XML asked to the authority: true when it is authorised, and then stored.
bool jaAutorizado(TDmMDFe &dm, int codigo, const QVariantMap &linha)
{
    const QString chave = linha.value(u"CHAVE"_s).toString();
    const QString xml = linha.value(u"XML"_s).toString();
    if (chave.size() != 44 || xml.trimmed().isEmpty())
        return false;
    mdfe::TDAZuMDFe &c = dm.DAZuMDFe;
    c.Manifestos().Clear();
    c.Manifestos().LoadFromString(xml, false);
    c.Consultar();
    const int cStat = c.WebServices().Consulta.cStat;
    if (!mdfe::TDAZuMDFe::cStatConfirmado(cStat) || c.Manifestos().Count() == 0)
        return false;
    gravaAutorizado(dm.Dados(), codigo, c.Manifestos()[0]);
    return true;
}

} // namespace

bool RegistraSeAutorizado(TDmMDFe &dm, int codigo)
{
    const QVariantMap linha = core::linha(dm.Dados().Conexao, u"select CHAVE, XML from MDFE_MASTER where CODIGO = :C"_s,
                                          {{u"C"_s, codigo}});
    return !linha.isEmpty() && jaAutorizado(dm, codigo, linha);
}

QString TransmiteMDFe(TDmMDFe &dm, int codigo)
{
    core::TDados &dados = dm.Dados();
    const QVariantMap linha = core::linha(dados.Conexao, u"select CHAVE, XML, SITUACAO from MDFE_MASTER where CODIGO = :C"_s,
                                          {{u"C"_s, codigo}});
    if (linha.isEmpty())
        throw base::Error(u"MDFe não encontrado!"_s);
    // The company's certificate and folders, whatever the component last served.
    dm.ConfiguraMDFe();
    if (jaAutorizado(dm, codigo, linha))
        return u"MDFe já transmitido!"_s;

    mdfe::TDAZuMDFe &c = dm.DAZuMDFe;
    c.Manifestos().Clear();
    PreencheMDFe(dados, codigo, c.Manifestos());
    c.Manifestos().GerarMDFe();
    mdfe::TManifesto &m = c.Manifestos()[0];
    db::unitOfWork(dados.Conexao, [&] {
        dados.Conexao.execSQL(u"update MDFE_MASTER set PROTOCOLO = :P, CHAVE = :C, XML = :X where CODIGO = :CODIGO"_s,
                              {{u"P"_s, m.MDFe().procMDFe.nProt},
                               {u"C"_s, m.MDFe().infMDFe.Id.mid(4)},
                               {u"X"_s, m.XMLOriginal()},
                               {u"CODIGO"_s, codigo}});
    });
    try {
        c.Enviar(0, false, true);
    } catch (const base::Error &e) {
        QString msg = u"ERRO:"_s + e.message();
        const mdfe::TMDFeRetRecepcao &ret = c.WebServices().Retorno;
        if (ret.cStat == 686)
            msg += u"\nMotivo:"_s + ret.xMotivo;
        throw base::Error(msg);
    }
    gravaAutorizado(dados, codigo, m);
    return u" MDFe transmitido com sucesso!"_s;
}

} // namespace transport
