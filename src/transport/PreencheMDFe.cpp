// The builder of the manifest from its stored rows: everything is read and checked first, then
// the model is filled group by group.
#include "transport/PreencheMDFe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/fiscalutil/Documento.h"
#include "registry/Rotinas.h"

#include <QList>

namespace transport {

using namespace Qt::StringLiterals;
using fiscalutil::documentoSemPontuacao;

namespace {

using Linha = QVariantMap;

// Serves as the length given to mid() in preencheTotais, so a shorter list goes through whole: 3
// recipients give 3 entries, 12 give the first 10.
constexpr qsizetype kMaxAutXML = 10;

// A null column and a column the row does not have both read as empty text, so a misspelt column
// name shows up as a blank field and not as an error.
QString texto(const Linha &l, const char *coluna)
{
    return l.value(QLatin1String(coluna)).toString();
}

// Gives 0 for a null, absent or non-numeric column; callers that must tell 0 from "nothing" look
// at the QVariant themselves.
int inteiro(const Linha &l, const char *coluna)
{
    return l.value(QLatin1String(coluna)).toInt();
}

// A NUMERIC column (0 when empty).
base::Currency moeda(const Linha &l, const char *coluna)
{
    return l.value(QLatin1String(coluna)).value<base::Currency>();
}

// A weight or tare kept with three decimals, sent as whole kilograms.
int quilos(const Linha &l, const char *coluna)
{
    // Rounding comes before the division because raw() counts in units of 1/kScale and integer
    // division would cut the fraction off: 7500.600 becomes 7501 this way, and would become 7500
    // without round().
    return int(moeda(l, coluna).round(0).raw() / base::Currency::kScale);
}

// One unloading municipality and the keys of the documents unloaded there.
struct Descarga {
    // The city code alone identifies the group; the name is taken from the first document met for
    // that city.
    int cMun = 0;
    QString xMun;
    QStringList chaves;
};

// Everything the manifest is made of, read and checked before the model is touched.
struct Dados {
    Linha mdfe, empresa, config, veiculo, transportadora, motorista, origem;
    QList<Linha> percurso, reboques, seguradoras;
    // Runs parallel to seguradoras: entry i holds the endorsement rows of insurer i, so both lists
    // must grow together and keep the same order.
    QList<QList<Linha>> averbacoes;
    QList<Descarga> descargas;
    QStringList autorizados;
    int cep = 0;
    // True only when TIPO_MDFE is "CTE". It decides whether the keys go out as CT-e or NF-e, which
    // total is set, and whether insurance is read and sent.
    bool cte = false;
};

Linha uma(core::TDados &d, const QString &sql, const QVariantMap &p)
{
    return core::linha(d.Conexao, sql, p);
}

// Turns the flat document rows into one Descarga per city, in the order the cities first appear.
// Documents for cities A, B, A give two groups: A with the first and third keys, B with the
// second. The left join keeps a document whose recipient row is missing, so that it is refused by
// its key and does not silently drop out.
void leDocumentos(core::TDados &d, int codigo, Dados &r)
{
    // Grouped by the recipient's city as the database returns them; a document whose recipient
    // has no city could not be sent to any unloading municipality: refused by its key.
    const QList<Linha> docs = core::linhas(d.Conexao,
                                     u"select D.CHAVE, X.ID_CIDADE, X.CIDADE, X.CNPJ from MDFE_DETALHE D"
                                     " left join CTE_DESTINATARIO X on X.CODIGO = D.FK_DESTINATARIO"
                                     " where D.FK_MDFE_MASTER = :M order by D.CODIGO"_s,
                                     {{u"M"_s, codigo}});
    for (const Linha &doc : docs) {
        if (doc.value(u"ID_CIDADE"_s).isNull() || inteiro(doc, "ID_CIDADE") <= 0)
            throw base::Error(u"O documento %1 não tem destinatário com município de descarga!"_s.arg(texto(doc, "CHAVE")));
        const int cMun = inteiro(doc, "ID_CIDADE");
        // A city met before gets the key added to its existing group, even when other cities came
        // in between.
        auto it = std::find_if(r.descargas.begin(), r.descargas.end(), [&](const Descarga &x) { return x.cMun == cMun; });
        if (it == r.descargas.end()) {
            r.descargas << Descarga{cMun, texto(doc, "CIDADE"), {}};
            // Taken again from the end because appending to a QList may move its elements and
            // invalidate the iterator found above.
            it = std::prev(r.descargas.end());
        }
        it->chaves << texto(doc, "CHAVE");
        const QString cnpj = documentoSemPontuacao(texto(doc, "CNPJ"));
        // Each document number is kept once, in order of first appearance. That order matters,
        // since preencheTotais cuts the list after its first entries.
        if (!cnpj.isEmpty() && !r.autorizados.contains(cnpj))
            r.autorizados << cnpj;
    }
}

// Gathers the rows and throws on whatever would stop the manifest, all before PreencheMDFe touches
// the list. The filling steps rely on these checks and do not repeat them.
Dados le(core::TDados &d, int codigo)
{
    Dados r;
    r.mdfe = uma(d, u"select * from MDFE_MASTER where CODIGO = :C"_s, {{u"C"_s, codigo}});
    if (r.mdfe.isEmpty())
        throw base::Error(u"MDFe não encontrado!"_s);
    r.cte = texto(r.mdfe, "TIPO_MDFE") == u"CTE"_s;
    r.empresa = uma(d, u"select * from EMPRESA where CODIGO = :E"_s, {{u"E"_s, d.idEmpresa}});
    r.config = uma(d, u"select MDFE_SERIE, AMBIENTE from VENDAS_PARAMETROS where EMPRESA = :E"_s, {{u"E"_s, d.idEmpresa}});
    bool ok = false;
    // Converted once here and kept in r.cep, so preencheEmitente has nothing left to check.
    r.cep = registry::semPontuacao(texto(r.empresa, "CEP")).toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um CEP válido (EMPRESA.CEP)."_s.arg(texto(r.empresa, "CEP")));

    r.veiculo = uma(d, u"select * from VEICULOS_CAVALO where PLACA = :P"_s, {{u"P"_s, texto(r.mdfe, "PLACA")}});
    if (r.veiculo.isEmpty())
        throw base::Error(u"Veículo não foi encontrado!"_s);
    r.transportadora = uma(d, u"select * from TRANSPORTADORA where CODIGO = :T"_s, {{u"T"_s, r.mdfe.value(u"FK_TRANSPORTADOR"_s)}});
    // Both keys are in the condition: a driver registered under another carrier counts as not
    // found.
    r.motorista = uma(d, u"select * from TRANSPORTADORA_MOTORISTA where CODIGO = :M and FK_TRANSPORTADORA = :T"_s,
                      {{u"M"_s, r.mdfe.value(u"FK_MOTORISTA"_s)}, {u"T"_s, r.mdfe.value(u"FK_TRANSPORTADOR"_s)}});
    if (r.motorista.isEmpty())
        throw base::Error(u"Motorista não foi encontrado!"_s);
    // Layout 3.00 carries the cargo in kilograms or tonnes only.
    const QString unidade = texto(r.mdfe, "UNIDADE_CARGA").trimmed();
    // Besides refusing other units, this guards the cast to TUnidMed in preencheTotais, which
    // trims the same column and converts it without a further test.
    if (unidade != u"1"_s && unidade != u"2"_s)
        throw base::Error(u"A Unidade de Carga do MDFe deve ser KG ou TON!"_s);
    // Required for CT-e only, because preencheSeguro sends this document as the contracting party
    // and, where the service taker holds the insurance, as the responsible one.
    if (r.cte && documentoSemPontuacao(texto(r.mdfe, "CNPJ_RESPONSAVEL")).isEmpty())
        throw base::Error(u"Informe o CNPJ/CPF do Responsável pela contratação do transporte!"_s);

    // Only the city's name is needed from here; its code is taken straight from ID_ORIGEM.
    r.origem = uma(d, u"select DESCRICAO from CIDADE where CODIGO = :C"_s, {{u"C"_s, r.mdfe.value(u"ID_ORIGEM"_s)}});
    r.percurso = core::linhas(d.Conexao, u"select UF from MDFE_PERCURSO where FK_MDFE_MASTER = :M order by CODIGO"_s,
                        {{u"M"_s, codigo}});
    // The trailers come from the tractor's registration and not from the manifest: every trailer
    // whose PLACA_CAVALO is this tractor's plate is sent.
    r.reboques = core::linhas(d.Conexao, u"select * from VEICULOS_REBOQUE where PLACA_CAVALO = :P order by CODIGO"_s,
                        {{u"P"_s, texto(r.veiculo, "PLACA")}});
    if (r.cte) {
        r.seguradoras = core::linhas(d.Conexao, u"select * from MDFE_SEGURADORA where FK_MDFE = :M order by CODIGO"_s,
                               {{u"M"_s, codigo}});
        // Appends a list for each insurer even when it has no endorsements; skipping the empty
        // ones would shift the later entries onto the wrong insurer.
        for (const Linha &s : r.seguradoras)
            r.averbacoes << core::linhas(d.Conexao, u"select AVERBACAO from MDFE_AVERBACAO where FK_MDFE_SEGURADORA = :S"_s,
                                   {{u"S"_s, s.value(u"CODIGO"_s)}});
    }
    // This call can still throw, which does no harm to the caller's list because nothing has been
    // appended yet.
    leDocumentos(d, codigo, r);
    return r;
}

void preencheIde(const Dados &r, mdfe::TMDFe &m)
{
    mdfe::TIde &ide = m.Ide;
    ide.cUF = inteiro(r.empresa, "ID_UF");
    const QVariant ambiente = r.config.value(u"AMBIENTE"_s);
    // 0 stands for production and 1 for homologation; anything else leaves tpAmb as the new
    // manifest has it. Null is tested first because it converts to 0 and would otherwise select
    // production.
    if (!ambiente.isNull() && (ambiente.toInt() == 0 || ambiente.toInt() == 1))
        ide.tpAmb = ambiente.toInt() == 0 ? dfe::taProducao : dfe::taHomologacao;
    ide.tpEmit = texto(r.mdfe, "TIPO_MDFE") == u"NFE"_s ? mdfe::teTranspCargaPropria : mdfe::teTransportadora;
    ide.modelo = u"58"_s;
    ide.serie = inteiro(r.config, "MDFE_SERIE");
    ide.nMDF = inteiro(r.mdfe, "NUMERO_MDFE");
    // Derived from nMDF, so the number must already be set.
    ide.cMDF = docfiscal::GerarCodigoAleatorioDFe(ide.nMDF);
    ide.modal = mdfe::moRodoviario;
    ide.dhEmi = base::Clock::now();
    ide.tpEmis = dfe::teNormal;
    const QString tipo = texto(r.mdfe, "TIPO");
    // The four known texts are matched exactly, case included. Any other value, blank too, assigns
    // nothing and tpTransp stays as it was.
    if (tipo == u"NENHUM"_s)
        ide.tpTransp = mdfe::ttNenhum;
    else if (tipo == u"TAC"_s)
        ide.tpTransp = mdfe::ttTAC;
    else if (tipo == u"ETC"_s)
        ide.tpTransp = mdfe::ttETC;
    else if (tipo == u"CTC"_s)
        ide.tpTransp = mdfe::ttCTC;
    ide.procEmi = dfe::peAplicativoContribuinte;
    ide.verProc = u"1.0"_s;
    ide.UFIni = texto(r.mdfe, "UF_INICIO");
    ide.UFFim = texto(r.mdfe, "UF_FIM");
    // The states go out in the CODIGO order le() read them in.
    for (const Linha &p : r.percurso)
        ide.infPercurso.New()->UFPer = texto(p, "UF");
    auto *carrega = ide.infMunCarrega.New();
    carrega->cMunCarrega = inteiro(r.mdfe, "ID_ORIGEM");
    carrega->xMunCarrega = texto(r.origem, "DESCRICAO");
}

void preencheEmitente(const Dados &r, mdfe::TMDFe &m)
{
    const Linha &e = r.empresa;
    m.Emit.CNPJCPF = documentoSemPontuacao(texto(e, "CNPJ"));
    m.Emit.IE = documentoSemPontuacao(texto(e, "IE"));
    m.Emit.xNome = texto(e, "RAZAO");
    m.Emit.xFant = texto(e, "FANTASIA");
    mdfe::TenderEmit &end = m.Emit.enderEmit;
    end.xLgr = texto(e, "ENDERECO");
    end.nro = texto(e, "NUMERO");
    end.xCpl = texto(e, "COMPLEMENTO");
    end.xBairro = texto(e, "BAIRRO");
    end.cMun = inteiro(e, "ID_CIDADE");
    end.xMun = texto(e, "CIDADE");
    // The number le() has already converted, not the text of the column.
    end.CEP = r.cep;
    end.UF = texto(e, "UF");
    end.fone = texto(e, "FONE");
}

// The carrier owns the vehicle: its name, document and state with the vehicle's RNTRC.
void proprietario(const Dados &r, const Linha &veiculo, mdfe::Tprop &prop)
{
    // Name, documents and state come from the one carrier row for all vehicles; only the RNTRC
    // differs, which is why the vehicle's row is a parameter and the function serves both the
    // tractor and the trailers.
    const Linha &t = r.transportadora;
    prop.RNTRC = texto(veiculo, "RNTC");
    prop.xNome = texto(t, "NOME");
    prop.CNPJCPF = documentoSemPontuacao(texto(t, "CNPJ"));
    prop.IE = documentoSemPontuacao(texto(t, "IE"));
    prop.UF = texto(t, "UF");
    prop.tpProp = dfe::tpOutros;
}

void preencheVeiculos(const Dados &r, mdfe::TMDFe &m)
{
    mdfe::TveicTracao &v = m.rodo.veicTracao;
    m.rodo.CIOT.clear();
    v.cInt = u"001"_s;
    v.placa = texto(r.veiculo, "PLACA");
    v.UF = texto(r.veiculo, "UF");
    v.RENAVAM = texto(r.veiculo, "RENAVAM");
    v.tara = quilos(r.veiculo, "TARA");
    v.capKG = quilos(r.veiculo, "PESO");
    v.capM3 = 0;
    // TIPO and CARROCERIA hold the enums' own numbers, so reordering either enum would change the
    // meaning of rows already stored. An empty column is read as 0.
    v.tpRod = dfe::TpcteTipoRodado(inteiro(r.veiculo, "TIPO"));
    v.tpCar = dfe::TpcteTipoCarroceria(inteiro(r.veiculo, "CARROCERIA"));
    auto *condutor = v.condutor.New();
    condutor->xNome = texto(r.motorista, "NOME");
    condutor->CPF = documentoSemPontuacao(texto(r.motorista, "CPF"));
    // The owner group names someone other than the issuer: only when the cargo is not its own.
    if (texto(r.mdfe, "CARGA_PROPRIA") != u"S"_s)
        proprietario(r, r.veiculo, v.prop);
    for (const Linha &reb : r.reboques) {
        auto *x = m.rodo.veicReboque.New();
        x->cInt = u"002"_s;
        x->placa = texto(reb, "PLACA");
        x->RENAVAM = texto(reb, "RENAVAM");
        x->UF = texto(reb, "UF");
        x->tara = quilos(reb, "TARA");
        x->capKG = quilos(reb, "PESO");
        x->capM3 = 0;
        x->tpCar = dfe::TpcteTipoCarroceria(inteiro(reb, "CARROCERIA"));
        proprietario(r, reb, x->prop);
    }
}

void preencheDocumentos(const Dados &r, mdfe::TMDFe &m)
{
    // One unloading group for each city gathered by leDocumentos, with its keys in their stored
    // order. The kind is decided by r.cte for the whole manifest, so CT-e and NF-e keys are never
    // mixed.
    for (const Descarga &d : r.descargas) {
        auto *mun = m.infDoc.infMunDescarga.New();
        mun->cMunDescarga = d.cMun;
        mun->xMunDescarga = d.xMun;
        for (const QString &chave : d.chaves) {
            if (r.cte)
                mun->infCTe.New()->chCTe = chave;
            else
                mun->infNFe.New()->chNFe = chave;
        }
    }
}

// Insurance and the contracting party belong to a transport service (CT-e) only. An insurance
// held by the contracting party ("Tomador") names that party's document, not the insurer's.
void preencheSeguro(const Dados &r, mdfe::TMDFe &m)
{
    if (!r.cte)
        return;
    const QString contratante = documentoSemPontuacao(texto(r.mdfe, "CNPJ_RESPONSAVEL"));
    // Lives outside the loop on purpose of its use: an insurer whose RESPONSAVEL is neither text
    // repeats the one before it, and the first falls back to the issuer. With "Tomador" followed
    // by a blank, both are sent as the service taker's and both carry the contracting party's
    // document.
    mdfe::TRspSegMDFe anterior = mdfe::rsEmitente;
    for (qsizetype i = 0; i < r.seguradoras.size(); ++i) {
        const Linha &s = r.seguradoras[i];
        auto *seg = m.seg.New();
        const QString resp = texto(s, "RESPONSAVEL");
        if (resp == u"Emitente"_s)
            anterior = mdfe::rsEmitente;
        else if (resp == u"Tomador"_s)
            anterior = mdfe::rsTomadorServico;
        seg->respSeg = anterior;
        if (seg->respSeg == mdfe::rsTomadorServico)
            seg->CNPJCPF = contratante;
        seg->xSeg = texto(s, "NOME");
        seg->CNPJ = documentoSemPontuacao(texto(s, "CNPJ"));
        seg->nApol = texto(s, "APOLICE");
        // Indexed by the same i as the insurer; an insurer without endorsements has an empty list
        // here and gets no aver entry.
        for (const Linha &a : r.averbacoes[i])
            seg->aver.New()->nAver = texto(a, "AVERBACAO");
    }
    // Added once per manifest, after the loop, so it is present even when no insurer is
    // registered. le() has made sure the document is not empty.
    m.rodo.infANTT.infContratante.New()->CNPJCPF = contratante;
}

void preencheTotais(const Dados &r, mdfe::TMDFe &m)
{
    const Linha &h = r.mdfe;
    // Another stored number used directly as the enum's value; an empty column gives the value
    // numbered 0.
    m.prodPred.tpCarga = mdfe::TCarga(inteiro(h, "TIPO_CARGA"));
    m.prodPred.xProd = texto(h, "PRODUTO_PREDOMINANTE");
    m.prodPred.cEAN = texto(h, "COD_BARRA");
    m.prodPred.NCM = texto(h, "NCM");
    // The layout takes at most ten authorised downloaders; a manifest of more recipients keeps
    // the first ten met, so it still reaches the authority (the others receive their NF-e anyway).
    for (const QString &cnpj : r.autorizados.mid(0, kMaxAutXML))
        m.autXML.New()->CNPJCPF = cnpj;
    // The count of documents is the count of keys sent, whatever the header's field still says.
    int documentos = 0;
    // Adds up the keys of all cities: two in one and one in another give 3. Only one of the two
    // totals below is then set, matching the kind of key preencheDocumentos wrote.
    for (const Descarga &d : r.descargas)
        documentos += int(d.chaves.size());
    if (r.cte)
        m.tot.qCTe = documentos;
    else
        m.tot.qNFe = documentos;
    m.tot.vCarga = moeda(h, "VALOR_CARGA");
    m.tot.qCarga = moeda(h, "QTD_CARGA");
    // Always 1 or 2 here, since le() refused anything else, so the conversion cannot fall back to
    // 0.
    m.tot.cUnid = dfe::TUnidMed(texto(h, "UNIDADE_CARGA").trimmed().toInt());
    m.infAdic.infCpl = texto(h, "INFCPL");
    m.infAdic.infAdFisco = texto(h, "INFADFISCO");
}

} // namespace

void PreencheMDFe(core::TDados &dados, int codigo, mdfe::TManifestos &lista)
{
    // Must come before Add(), so that a refused manifest leaves the list as it was. The steps that
    // follow read only from r and write separate parts of m, so none depends on another having
    // run.
    const Dados r = le(dados, codigo);
    mdfe::TMDFe &m = lista.Add().MDFe();
    preencheIde(r, m);
    preencheEmitente(r, m);
    preencheVeiculos(r, m);
    preencheDocumentos(r, m);
    preencheSeguro(r, m);
    preencheTotais(r, m);
}

} // namespace transport
