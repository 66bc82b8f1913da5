// The MDF-e list and its actions.
#include "transport/ConsMDFe.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/mdfe/services/WebServicesMDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"
#include "transport/CadMDFe.h"
#include "transport/DmMDFe.h"
#include "transport/TransmissaoMDFe.h"

#include <QFileInfo>

#include <algorithm>

namespace transport {

using namespace Qt::StringLiterals;

namespace {

// Turns the screen's filter state into one query and runs the actions on the row that query stands
// on. The tab, the ordering column and direction, the search text and the two dates are public
// members, and localiza() builds the SQL from them and reopens qryMDFe. The actions read that row
// through campoAtual() and hand its data to m_dm, whose component they share. Cancelar() and
// Recuperar() finish with localiza(), so whatever they need from the row is read before that.
constexpr const char *kOrdem[] = {"NUMERO_MDFE", "DATA", "CHAVE", "PROTOCOLO", "VALOR_CARGA"};

// The text stops inside the where clause, so localiza() may only append further "and" conditions
// and then the order by. Both ends of the period are included.
const QString kLista = u"select CODIGO, NUMERO_MDFE, SERIE, DATA, DATA_EMISSAO, CHAVE, PROTOCOLO, VALOR_CARGA, SITUACAO, XML,"
                       " case SITUACAO when 'A' then 'ABERTO' when 'T' then 'TRANSMITIDO' when 'C' then 'CANCELADO'"
                       " when 'D' then 'DUPLICIDADE' when 'E' then 'ENCERRADO' else '' end VIRTUAL_SITUACAO"
                       " from MDFE_MASTER where CODIGO > 0 and FK_EMPRESA = :EMPRESA and DATA between :INICIO and :FIM"_s;

} // namespace

TConsMDFe::TConsMDFe(core::TDados &dados, TDmMDFe &dm)
    : qryMDFe(dados.Conexao), m_dados(dados), m_dm(dm), m_empresa(dados.Conexao)
{
    // On 17 March the period runs from 1 March to 17 March. The list itself stays closed until
    // localiza() is called.
    DataInicial = QDate(base::Clock::today().year(), base::Clock::today().month(), 1);
    DataFinal = base::Clock::today();
}

const QStringList &TConsMDFe::TitulosDasAbas()
{
    static const QStringList t{u"Transmitido"_s, u"Aberto"_s, u"Encerrado"_s, u"Cancelado"_s, u"Duplicidade"_s};
    return t;
}

QString TConsMDFe::SituacaoDaAba(int aba)
{
    // Positions must match TitulosDasAbas(): 2 is "Encerrado" there and "E" here. An index out of
    // range gives an empty string.
    static const QStringList s{u"T"_s, u"A"_s, u"E"_s, u"C"_s, u"D"_s};
    return s.value(aba);
}

const QStringList &TConsMDFe::TitulosDasColunas()
{
    static const QStringList t{u"Número"_s, u"Data"_s, u"Chave"_s, u"Protocolo"_s, u"Valor Carga"_s};
    return t;
}

const QStringList &TConsMDFe::CamposDasColunas()
{
    // Same order as kOrdem, TitulosDasColunas() and the case numbers in localiza(), since idx
    // selects in all of them; a new column must be added to each.
    static const QStringList c{u"NUMERO_MDFE"_s, u"DATA"_s, u"CHAVE"_s, u"PROTOCOLO"_s, u"VALOR_CARGA"_s};
    return c;
}

void TConsMDFe::LeDireitos(const QString &menu, const QString &tela)
{
    m_dados.Habilitacoes(menu, tela);
    db::Query &r = m_dados.qryPermissoesBotao;
    // Both rights are dropped before the result is looked at, so a user without a permission row
    // gets neither.
    Incluir = Editar = false;
    if (!r.active() || r.isEmpty())
        return;
    r.first();
    Incluir = core::campo(r, "INCLUIR").asString() == u"S"_s;
    Editar = core::campo(r, "EDITAR").asString() == u"S"_s;
}

void TConsMDFe::ClicaColuna(int coluna)
{
    if (coluna < 0 || coluna >= TitulosDasColunas().size())
        return;
    // Compared before idx is overwritten. The list starts on column 0 ascending, so a first click
    // on "Número" gives DESC and a second ASC, while a click on "Data" starts at ASC.
    vOrdem = (coluna == idx && vOrdem == u" ASC"_s) ? u" DESC"_s : u" ASC"_s;
    idx = coluna;
    localiza();
}

QString TConsMDFe::TituloDaColuna(int coluna) const
{
    const QString t = TitulosDasColunas().value(coluna);
    return coluna == idx ? u">>"_s + t : t;
}

QString TConsMDFe::lblLocalizar() const
{
    return u"Localizar <<"_s + TitulosDasColunas().value(idx) + u">>"_s;
}

void TConsMDFe::localiza()
{
    QString filtro;
    QVariantMap p{{u"EMPRESA"_s, m_dados.idEmpresa}, {u"INICIO"_s, DataInicial}, {u"FIM"_s, DataFinal}};
    const QString texto = Pesquisa.trimmed();
    // An empty search adds no condition on any column, so that the "Chave" order still lists the
    // manifests never built.
    if (!texto.isEmpty()) {
        const bool porParte = core::linha(m_dados.Conexao, u"select PESQUISA_POR_PARTE from EMPRESA where CODIGO = :E"_s,
                                          {{u"E"_s, m_dados.idEmpresa}})
                                  .value(u"PESQUISA_POR_PARTE"_s)
                                  .toString() == u"S"_s;
        // With the company's setting at 'S', "123" becomes "%123%" and matches anywhere; otherwise
        // it becomes "123%" and matches only the beginning.
        const QString like = (porParte ? u"%"_s : QString()) + texto + u"%"_s;
        switch (idx) {
        case 0:
            // The number is compared as text and by its beginning, whatever the company's setting:
            // "12" finds 12, 120 and 1234 but not 312.
            filtro += u" and cast(NUMERO_MDFE as varchar(20)) like :TEXTO"_s;
            p.insert(u"TEXTO"_s, texto + u"%"_s);
            break;
        case 2:
            filtro += u" and CHAVE like :TEXTO"_s;
            p.insert(u"TEXTO"_s, like);
            break;
        case 3:
            filtro += u" and PROTOCOLO like :TEXTO"_s;
            p.insert(u"TEXTO"_s, like);
            break;
        case 4: {
            base::Currency minimo;
            // "1500,50" is read as 1500.50 and lists the manifests of that value or more. Text
            // that is no amount adds no condition, so the list stays unfiltered.
            if (base::Currency::tryParse(QString(texto).replace(u',', u'.'), minimo)) {
                filtro += u" and VALOR_CARGA >= :VALOR"_s;
                p.insert(u"VALOR"_s, QVariant::fromValue(minimo));
            }
            break;
        }
        // The date column takes no search text; the period already limits it.
        default: break;
        }
    }
    // A column name cannot be a bound parameter, so it comes from the fixed table, with the public
    // idx clamped to 0..4. vOrdem is joined as it stands and needs its leading space.
    filtro += u" and SITUACAO = :SITUACAO order by "_s + QLatin1String(kOrdem[std::clamp(idx, 0, 4)]) + vOrdem;
    p.insert(u"SITUACAO"_s, SituacaoDaAba(Aba));
    qryMDFe.close();
    qryMDFe.setSql(kLista + filtro);
    // TEXTO and VALOR are in the map only when their condition is in the SQL, so each name bound
    // here exists in the statement.
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        qryMDFe.paramByName(it.key()).setValue(it.value());
    qryMDFe.open();
}

QString TConsMDFe::campoAtual(const char *coluna)
{
    // A closed or empty list reads as empty text, which CodigoAtual() turns into 0. The list only
    // holds codes above 0, so callers take 0 as "no current row".
    if (!qryMDFe.active() || qryMDFe.isEmpty())
        return {};
    return core::campo(qryMDFe, coluna).asString();
}

int TConsMDFe::CodigoAtual()
{
    return campoAtual("CODIGO").toInt();
}

QString TConsMDFe::ChaveAtual()
{
    return campoAtual("CHAVE").trimmed();
}

QString TConsMDFe::SituacaoAtual()
{
    return campoAtual("SITUACAO").trimmed();
}

QString TConsMDFe::RecusaAlterar()
{
    // No row also answers with an empty text, so that answer alone does not prove there is
    // something to edit.
    if (CodigoAtual() == 0)
        return {};
    return SituacaoAtual() == u"A"_s ? QString() : u"Não é possivel alterar MDFe!"_s;
}

QString TConsMDFe::cnpjEmpresa()
{
    return fiscalutil::documentoSemPontuacao(
        core::linha(m_dados.Conexao, u"select CNPJ from EMPRESA where CODIGO = :E"_s, {{u"E"_s, m_dados.idEmpresa}})
            .value(u"CNPJ"_s)
            .toString());
}

QString TConsMDFe::Cancelar(const QString &justificativa)
{
    const int codigo = CodigoAtual();
    if (codigo == 0)
        return {};
    const QString situacao = SituacaoAtual();
    m_dm.ConfiguraMDFe();
    QString msg;
    if (situacao == u"A"_s) {
        // A key built and sent whose answer was lost may be authorised: it is recorded, never
        // marked cancelled here while it stays open at the authority.
        if (RegistraSeAutorizado(m_dm, codigo)) {
            msg = u"MDFe já transmitido!"_s;
        } else {
            db::unitOfWork(m_dados.Conexao, [&] {
                // The status is tested again in the update, so a row that left 'A' since the list
                // was read is not overwritten.
                m_dados.Conexao.execSQL(u"update MDFE_MASTER set SITUACAO = 'C' where CODIGO = :C and SITUACAO = 'A'"_s,
                                        {{u"C"_s, codigo}});
            });
        }
    } else if (situacao == u"T"_s) {
        mdfe::TDAZuMDFe &c = m_dm.DAZuMDFe;
        c.Manifestos().Clear();
        // Counted after trimming: 14 characters are refused and 15 pass. This returns before any
        // event is built or sent.
        if (justificativa.trimmed().size() <= 14)
            return u"A Justificativa deve ter no minímo 15 caracteres!"_s;
        c.EventoMDFe().Evento.Clear();
        mdfe::TInfEvento &ev = c.EventoMDFe().Evento.New()->InfEvento;
        ev.chMDFe = ChaveAtual();
        ev.CNPJCPF = cnpjEmpresa();
        ev.dhEvento = base::Clock::now();
        ev.tpEvento = dfe::teCancelamento;
        ev.nSeqEvento = 1;
        ev.detEvento.nProt = campoAtual("PROTOCOLO").trimmed();
        ev.detEvento.xJust = justificativa.trimmed();
        // The row is updated only after the event succeeds; a failure raises and leaves it at 'T'.
        if (!c.EnviarEvento(1))
            throw base::Error(c.WebServices().EnvEvento.Msg());
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(u"update MDFE_MASTER set SITUACAO = 'C' where CODIGO = :C and SITUACAO = 'T'"_s,
                                    {{u"C"_s, codigo}});
        });
    } else {
        // Closed, cancelled and duplicate manifests end here, without a message or a re-read.
        return {};
    }
    localiza();
    return msg;
}

void TConsMDFe::Recuperar()
{
    const int codigo = CodigoAtual();
    if (codigo == 0)
        return;
    CarregaMDFe(m_dm, campoAtual("XML"));
    // The outcome is not examined; the list is re-read either way.
    RegistraSeAutorizado(m_dm, codigo);
    localiza();
}

void TConsMDFe::Imprimir()
{
    if (CodigoAtual() == 0 || SituacaoAtual() != u"T"_s)
        return;
    ImprimeMDFe(m_dm, campoAtual("XML"));
}

bool TConsMDFe::PodeEnviarWhatsApp()
{
    return CodigoAtual() != 0 && !campoAtual("XML").trimmed().isEmpty();
}

QString TConsMDFe::EnviaWhatsApp(const QString &numero)
{
    if (!PodeEnviarWhatsApp())
        return {};
    // The manifest is loaded first because both the PDF path and the printing work on the loaded
    // one.
    CarregaMDFe(m_dm, campoAtual("XML"));
    QString pdf = ArquivoPDFCarregado(m_dm);
    if (!QFileInfo::exists(pdf)) {
        m_dm.DAZuMDFe.Manifestos().ImprimirPDF();
        pdf = ArquivoPDFCarregado(m_dm);
    }
    if (!QFileInfo::exists(pdf))
        throw base::Error(u"O PDF do MDFe não pôde ser gerado: "_s + pdf);
    const QString fone = base::onlyDigits(numero);
    // Exactly 11 digits and nothing else: a number typed with brackets, spaces or a hyphen is
    // refused even when it has 11 digits.
    if (fone.size() != 11 || fone != numero.trimmed())
        return u"Numero de Celular Inválido!"_s;
    const QString razao =
        core::linha(m_dados.Conexao, u"select RAZAO from EMPRESA where CODIGO = :E"_s, {{u"E"_s, m_dados.idEmpresa}})
            .value(u"RAZAO"_s)
            .toString();
    m_dados.InsereMensagemZap(pdf, fone, u"Conforme solicitado, segue MDFe Número:"_s + campoAtual("NUMERO_MDFE").trimmed(),
                              QString(), QString(), razao, u"MDFE"_s);
    return {};
}

void TConsMDFe::PreparaRelatorio(report::Engine &engine)
{
    // The member query stays open on return, as Relatorio() shows the preview only afterwards.
    m_empresa.close();
    m_empresa.setSql(u"select * from EMPRESA where CODIGO = :E"_s);
    m_empresa.paramByName(u"E"_s).setAsInteger(m_dados.idEmpresa);
    m_empresa.open();
    engine.loadFromFile(u"Relatorio/ListadeMDFe.fr3"_s);
    engine.setDataset(u"frxDBDataset1"_s, report::fromDataset(qryMDFe));
    engine.setDataset(u"frxDBEmpresa"_s, report::fromDataset(m_empresa));
    if (!engine.templateFound())
        throw base::Error(engine.notice());
}

void TConsMDFe::Relatorio()
{
    if (CodigoAtual() == 0)
        return;
    report::Engine engine;
    PreparaRelatorio(engine);
    engine.showPreview();
}

} // namespace transport
