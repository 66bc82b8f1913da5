// The closing of open manifests: the authority's list kept per company, and the closing event.
#include "transport/Encerrar.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/mdfe/services/WebServicesMDFe.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/fiscalutil/Documento.h"
#include "transport/DmMDFe.h"

#include <QScopeGuard>

namespace transport {

using namespace Qt::StringLiterals;

// The status lambda captures `this` and reuses the data module's texts, so both components report
// in the same words. It runs during calls to the authority, and `status` must live as long as this
// object can make them.
TEncerrar::TEncerrar(core::TDados &dados, fiscal::TdmNFe &status) : m_dados(dados), m_status(status)
{
    DAZuMDFe.OnStatusChange = [this] { m_status.MostrarStatus(TDmMDFe::TextoDoStatus(DAZuMDFe.Status())); };
    DAZuMDFe.Configuracoes().WebServices().QuebradeLinha = u"|"_s;
}

// Reads the company's row afresh, reopening `qryConfig`, so each query or closing uses the current
// company's certificate and environment. It raises before touching the component when the row or a
// value is bad. The returned printer settings are dropped, as nothing here prints.
void TEncerrar::ConfiguraDAZuMDFe()
{
    configuraComponenteMDFe(m_dados, DAZuMDFe, false);
}

// The component is asked with bare digits, while EMPRESA may hold the number with punctuation. A
// missing company row gives an empty text here, not an error.
QString TEncerrar::cnpjEmpresa() const
{
    return fiscalutil::documentoSemPontuacao(
        core::linha(m_dados.Conexao, u"select CNPJ from EMPRESA where CODIGO = :E"_s, {{u"E"_s, m_dados.idEmpresa}})
            .value(u"CNPJ"_s)
            .toString());
}

// Without the `coalesce`, a null SITUACAO would make the comparison unknown and the row would
// vanish from the list. The order by key fixes the positions that EncerrarMDFe receives as
// `indice`.
void TEncerrar::LeLista()
{
    m_lista.clear();
    core::consulta(m_dados.Conexao,
                   u"select CHAVE, PROTOCOLO from MDFE_ENCERRAR where FK_EMPRESA = :E"
                   " and coalesce(SITUACAO, '') <> 'E' order by CHAVE"_s,
                   {{u"E"_s, m_dados.idEmpresa}}, [this](db::Query &q) {
                       for (; !q.eof(); q.next())
                           m_lista << MDFeAberto{q.fieldByName(u"CHAVE"_s).asString(),
                                                 q.fieldByName(u"PROTOCOLO"_s).asString()};
                   });
}

void TEncerrar::Pesquisar()
{
    // Set before anything can raise, so the list matches the table again even when the settings or
    // the query fail.
    const auto releia = qScopeGuard([this] { LeLista(); });
    ConfiguraDAZuMDFe();
    DAZuMDFe.Manifestos().Clear();
    DAZuMDFe.EventoMDFe().Evento.Clear();
    if (!DAZuMDFe.ConsultarMDFeNaoEnc(cnpjEmpresa()))
        throw base::Error(DAZuMDFe.WebServices().ConsMDFeNaoEnc.Msg());
    const mdfe::TRetInfMDFeCollection &resposta = DAZuMDFe.WebServices().ConsMDFeNaoEnc.InfMDFe;
    // Reached only after a successful answer. Delete and inserts share one unit of work, so the
    // table never keeps half an answer; an answer with no manifests leaves the company with no
    // rows.
    db::unitOfWork(m_dados.Conexao, [&] {
        // Rows already closed ("E") go too, since the answer is the whole new content for this
        // company.
        m_dados.Conexao.execSQL(u"delete from MDFE_ENCERRAR where FK_EMPRESA = :E"_s, {{u"E"_s, m_dados.idEmpresa}});
        for (int i = 0; i < resposta.Count(); ++i)
            m_dados.Conexao.execSQL(u"insert into MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA, SITUACAO)"
                                    " values (:C, :P, :E, 'A')"_s,
                                    {{u"C"_s, resposta[i].chMDFe}, {u"P"_s, resposta[i].nProt}, {u"E"_s, m_dados.idEmpresa}});
    });
}

QString TEncerrar::EncerrarMDFe(int indice)
{
    if (m_lista.isEmpty())
        throw base::Error(u"Não existe MDFe para ser ENCERRADA "_s);
    const auto releia = qScopeGuard([this] { LeLista(); });
    const MDFeAberto aberto = m_lista.value(indice, m_lista.first());
    ConfiguraDAZuMDFe();

    const QVariantMap empresa = core::linha(m_dados.Conexao, u"select CNPJ, ID_UF, ID_CIDADE from EMPRESA where CODIGO = :E"_s,
                                            {{u"E"_s, m_dados.idEmpresa}});
    const QVariantMap manifesto = core::linha(
        m_dados.Conexao, u"select NUMERO_MDFE, SITUACAO, UF_FIM, ID_DESTINO from MDFE_MASTER where CHAVE = :C and FK_EMPRESA = :E"_s,
        {{u"C"_s, aberto.Chave}, {u"E"_s, m_dados.idEmpresa}});
    // The company's own state and city are the starting values. Each is replaced separately, and
    // only by a usable one: UF_FIM "SP" gives 35 and takes over, while an unknown state or an
    // ID_DESTINO of 0 leaves the company's.
    int cUF = empresa.value(u"ID_UF"_s).toInt();
    int cMun = empresa.value(u"ID_CIDADE"_s).toInt();
    if (!manifesto.isEmpty()) {
        if (const int uf = dfe::UFToCodigoUF(manifesto.value(u"UF_FIM"_s).toString()); uf > 0)
            cUF = uf;
        if (const int destino = manifesto.value(u"ID_DESTINO"_s).toInt(); destino > 0)
            cMun = destino;
    }

    // Manifests and events of an earlier call would otherwise remain in the component beside this
    // one.
    DAZuMDFe.Manifestos().Clear();
    DAZuMDFe.EventoMDFe().Evento.Clear();
    mdfe::TInfEvento &ev = DAZuMDFe.EventoMDFe().Evento.New()->InfEvento;
    ev.chMDFe = aberto.Chave;
    ev.CNPJCPF = fiscalutil::documentoSemPontuacao(empresa.value(u"CNPJ"_s).toString());
    ev.dhEvento = base::Clock::now();
    ev.tpEvento = dfe::teEncerramento;
    ev.nSeqEvento = 1;
    ev.detEvento.nProt = aberto.Protocolo;
    ev.detEvento.dtEnc = base::Clock::today();
    ev.detEvento.cUF = cUF;
    ev.detEvento.cMun = cMun;
    ev.detEvento.indEncPorTerceiro = dfe::tiNao;
    // A refusal raises here, before any table is touched, so the manifest stays open in the list.
    if (!DAZuMDFe.EnviarEvento(1))
        throw base::Error(DAZuMDFe.WebServices().EnvEvento.Msg());

    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(u"update MDFE_ENCERRAR set SITUACAO = 'E' where CHAVE = :C"_s, {{u"C"_s, aberto.Chave}});
        m_dados.Conexao.execSQL(u"update MDFE_MASTER set SITUACAO = 'E' where CHAVE = :C and SITUACAO = 'T'"_s,
                                {{u"C"_s, aberto.Chave}});
    });
    QString msg = u"MDFe encerrado com sucesso!"_s;
    // `manifesto` was read before the event was sent, so this is the state the update above met.
    // Anything but "T" means that update skipped the row, and the user is told; a key with no
    // manifest here adds nothing.
    const QString situacao = manifesto.value(u"SITUACAO"_s).toString();
    if (!manifesto.isEmpty() && situacao != u"T"_s)
        msg += u"\nO MDFe nº %1 desta chave está na situação \"%2\" e não foi marcado como encerrado."_s.arg(
            manifesto.value(u"NUMERO_MDFE"_s).toString(), situacao);
    return msg;
}

} // namespace transport
