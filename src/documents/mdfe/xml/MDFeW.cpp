// TMDFeW: the document frame, the key, identification, issuer and the closing groups.
#include "documents/mdfe/xml/MDFeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/LeituraDFe.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/mdfe/xml/MDFeCampos.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

const QString kNamespaceMDFe = u"http://www.portalfiscal.inf.br/mdfe"_s;

} // namespace

TMDFeW::TMDFeW(TMDFe &mdfe) : MDFe(mdfe)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|MDFe xmlns|infMDFe versao|"_s;
    Gerador.Opcoes.QuebraLinha = u"|"_s;
}

// Only records the problem. The field has already been written by the caller and the writing goes
// on, but an alert makes GerarXml return false.
void TMDFeW::alertaInvalido(const QString &id, const QString &tag, const QString &descricao)
{
    Gerador.wAlerta(id, tag, descricao, u"Conteúdo inválido"_s);
}

void TMDFeW::alertaOcorrencias(const QString &id, const QString &tag, qsizetype quantidade, int maximo,
                               const QString &descricao, const QString &limite)
{
    // Exactly the maximum is accepted: with 50 allowed, the 51st raises the alert. Callers check
    // after their loop, so the surplus items are in the XML all the same. limite, when given,
    // replaces the number in the message.
    if (quantidade > maximo)
        Gerador.wAlerta(id, tag, descricao,
                        u"Número de ocorrências maior que o máximo permitido - Máximo "_s +
                            (limite.isEmpty() ? QString::number(maximo) : limite));
}

void TMDFeW::wDataHora(const QString &id, const QString &tag, const QDateTime &valor, bool obrigatorio,
                       const QString &descricao)
{
    // A zero date-time is no date: written as 1899-12-30 it would be refused as a date in the past.
    if (!valor.isValid() || EhDataNula(valor.date())) {
        // Either way no element is written; an obligatory date additionally leaves an alert.
        if (obrigatorio)
            Gerador.wAlerta(id, tag, descricao, u"Nenhum valor informado"_s);
        return;
    }
    // The lengths follow from the two forms: 2024-05-10T08:30:00-03:00 has 25 characters, and the
    // same time without its zone has 19.
    if (v3())
        Gerador.wCampo(tcStr, id, tag, 25, 25, 1, dataHoraComFuso(tag, valor), descricao);
    else
        Gerador.wCampo(tcDatHor, id, tag, 19, 19, 1, valor, descricao);
}

// An offset kept from the reading is put back literally behind the local time. Offsets are kept by
// tag name, so the tag passed here must be the one the date was read under. Without one the offset
// is worked out from the state in cUF.
QString TMDFeW::dataHoraComFuso(const QString &tag, const QDateTime &valor) const
{
    const QString lido = MDFe.FusosLidos.value(tag);
    return lido.isEmpty() ? DataHoraComFuso(valor, CodigoUFToUF(MDFe.Ide.cUF))
                          : valor.toString(u"yyyy-MM-ddThh:mm:ss"_s) + lido;
}

// Writes the whole manifest into Gerador. Problems found on the way are collected as alerts and do
// not stop it, so after a false result the text is still there, except when the layout version is
// refused. A model code that is no number throws from gerarChave.
bool TMDFeW::GerarXml()
{
    // Results of an earlier run are dropped first, because the groups only append and the return
    // value depends on the alert list being this run's own.
    Gerador.ListaDeAlertas.clear();
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();
    Gerador.ReiniciarCaminho();
    bool conhecida = false;
    VersaoDF = DblToVersaoMDFe(conhecida, MDFe.infMDFe.versao);
    // Two decimals are forced because the attribute needs them: 3 becomes 3.00.
    const QString versao = QString::number(MDFe.infMDFe.versao, 'f', 2);
    // Another number would put layout 1.00 groups under a version the authority reads otherwise.
    if (!conhecida) {
        Gerador.wAlerta(u"#002"_s, u"versao"_s, u"Versão do leiaute"_s,
                        u"Versão de leiaute não suportada: "_s + versao + u" (use 1.00 ou 3.00)"_s);
        // Nothing has been written and the key and identification in the model are untouched at
        // this point.
        return false;
    }
    // A manifest read keeps what it had and lacked; the writer's own rules are for those built here.
    Gerador.ElementosLidos = lido() ? &MDFe.ElementosLidos : nullptr;
    Gerador.ReiniciarCaminho();
    // The key has to be settled before infMDFe is opened, as its Id attribute is written there,
    // and the technical contact's hash is made from it later.
    if (lido())
        conferirChaveLida();
    else
        gerarChave();
    // Decided once, before MDFe is opened, and kept: the opening of mdfeProc, the protocol and the
    // closing tag must all follow the same answer.
    const bool comProtocolo = opcional(u"mdfeProc"_s, !MDFe.procMDFe.nProt.isEmpty());
    if (comProtocolo)
        Gerador.wGrupo(u"mdfeProc versao=\""_s + versao + u"\" xmlns=\""_s + kNamespaceMDFe + u'"');
    Gerador.wGrupo(u"MDFe xmlns=\""_s + kNamespaceMDFe + u'"');
    // The two attributes are prepared apart so that a manifest read gets them back in the order it
    // had; one built here has versao first.
    const QString atributoVersao = u"versao=\""_s + versao + u'"', atributoId = u"Id=\""_s + MDFe.infMDFe.Id + u'"';
    Gerador.wGrupo(u"infMDFe "_s + (lido() && MDFe.infMDFe.IdAntesDaVersao ? atributoId + u' ' + atributoVersao
                                                                           : atributoVersao + u' ' + atributoId));
    // Each call appends its group to the text, so the order of the calls is the order of the
    // elements in the document.
    gerarIde();
    gerarEmit();
    gerarInfModal();
    gerarInfDoc();
    // Insurance and predominant product, like the technical contact further down, are written only
    // from layout 3.00 on.
    if (v3()) {
        gerarSeg();
        gerarProdPred();
    }
    gerarTot();
    gerarLacres();
    gerarAutXML();
    gerarInfAdic();
    if (v3())
        gerarInfRespTec();
    // What follows lies outside infMDFe, the element whose Id the signature refers to.
    Gerador.wGrupo(u"/infMDFe"_s);
    if (opcional(u"infMDFeSupl"_s, !MDFe.infMDFeSupl.qrCodMDFe.isEmpty()))
        gerarInfMDFeSupl();
    gerarSignature();
    Gerador.wGrupo(u"/MDFe"_s);
    if (comProtocolo) {
        // protocolo asks the generator for the path of the next protMDFe, so it is called only
        // now, with MDFe closed and mdfeProc still open.
        Gerador.wTexto(protocolo());
        Gerador.wGrupo(u"/mdfeProc"_s);
    }
    // The generator must not go on holding a pointer into the model once the writing is over.
    Gerador.ElementosLidos = nullptr;
    // A single alert, even one about a field that was written, makes the result false.
    return Gerador.ListaDeAlertas.isEmpty();
}

// Builds the key from the identification and issuer fields and writes it back into the model: Id,
// cDV and cMDF are replaced, so the caller finds them changed after GerarXml.
void TMDFeW::gerarChave()
{
    TIde &ide = MDFe.Ide;
    // A model code that is no number cannot make a key: the conversion's error ends the writing.
    bool numero = false;
    const int modelo = ide.modelo.toInt(&numero);
    if (!numero)
        throw std::invalid_argument("'" + ide.modelo.toStdString() + "' não é um número inteiro válido");
    ChaveMDFe = MontarChaveAcesso(ide.cUF, ide.dhEmi, MDFe.Emit.CNPJCPF, modelo, ide.serie, ide.nMDF,
                                  TipoEmissaoToStr(ide.tpEmis).toInt(), ide.cMDF);
    MDFe.infMDFe.Id = u"MDFe"_s + ChaveMDFe;
    // Check digit and code are taken out of the finished Id and not computed apart, so the ide
    // group cannot disagree with the key, whichever code the key was built with.
    ide.cDV = DigitoChaveAcesso(MDFe.infMDFe.Id);
    ide.cMDF = CodigoChaveAcesso(MDFe.infMDFe.Id);
}

// The key of a manifest read is part of what was signed and authorised: it is kept as read. One
// that its own fields would not give is reported, field by field, and still kept.
void TMDFeW::conferirChaveLida()
{
    // The key comes from the Id that was read, without its prefix, and serves for the comparison
    // below and the rest of the writing.
    ChaveMDFe = ChaveAcessoSemFormatacao(MDFe.infMDFe.Id);
    const TIde &ide = MDFe.Ide;
    bool numero = false;
    const int modelo = ide.modelo.toInt(&numero);
    // A model code that is no number counts as 0 here and shows up as a difference, where
    // gerarChave would throw. Only the first 43 digits are taken from the computed key; the last
    // is the cDV field as read, so that a wrong check digit in the manifest is compared too.
    const QString campos = MontarChaveAcesso(ide.cUF, ide.dhEmi, MDFe.Emit.CNPJCPF, numero ? modelo : 0, ide.serie,
                                             ide.nMDF, TipoEmissaoToStr(ide.tpEmis).toInt(), ide.cMDF > 0 ? ide.cMDF : -2)
                               .left(43) +
                           QString::number(ide.cDV);
    const QStringList diferentes = PartesDiferentesDaChave(ChaveMDFe, campos, u"nMDF"_s, u"cMDF"_s);
    // The alert makes GerarXml return false, but the XML is still written with the key that was
    // read.
    if (!diferentes.isEmpty())
        Gerador.wAlerta(u"#003"_s, u"Id"_s, u"Chave de acesso"_s,
                        u"A chave de acesso lida não confere com os campos do manifesto ("_s +
                            diferentes.join(u", "_s) + u"); a chave lida foi mantida"_s);
}

void TMDFeW::gerarIde()
{
    const TIde &ide = MDFe.Ide;
    Gerador.wGrupo(u"ide"_s, u"#004"_s);
    Gerador.wCampo(tcInt, u"#005"_s, u"cUF"_s, 2, 2, 1, ide.cUF, u"Código IBGE da UF"_s);
    // An unknown state code is written as it stands and reported beside it; UFIni and UFFim below
    // are treated the same way.
    if (!CodigoUFValido(ide.cUF))
        alertaInvalido(u"#005"_s, u"cUF"_s, u"Código IBGE da UF"_s);
    Gerador.wCampo(tcStr, u"#006"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(ide.tpAmb), u"Identificação do Ambiente"_s);
    Gerador.wCampo(tcStr, u"#007"_s, u"tpEmit"_s, 1, 1, 1, TpEmitenteMDFeToStr(ide.tpEmit), u"Tipo do Emitente"_s);
    // A manifest built here leaves the element out when there is no carrier type. For one read the
    // call is always made, and the recorded elements settle whether it appears.
    if (v3() && (lido() || ide.tpTransp != ttNenhum))
        Gerador.wCampo(tcStr, u"#007"_s, u"tpTransp"_s, 1, 1, 0, TransportadorMDFeToStr(ide.tpTransp),
                       u"Tipo de Transportador"_s);
    Gerador.wCampo(tcInt, u"#008"_s, u"mod"_s, 2, 2, 1, ide.modelo.toInt(), u"Modelo do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"#009"_s, u"serie"_s, 1, 3, 1, ide.serie, u"Série do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"#010"_s, u"nMDF"_s, 1, 9, 1, ide.nMDF, u"Número do Manifesto"_s);
    // A manifest read writes its own code, which may not be the one its key carries.
    const int codigo = lido() ? qMax(ide.cMDF, 0) : CodigoChaveAcesso(MDFe.infMDFe.Id);
    // Written as text because the leading zeros count: code 123 goes out as 00000123. A negative
    // code in a manifest read is taken as 0.
    Gerador.wCampo(tcStr, u"#011"_s, u"cMDF"_s, 8, 8, 1, IntToStrZero(codigo, 8),
                   u"Código numérico que compõe a Chave de Acesso"_s);
    Gerador.wCampo(tcInt, u"#012"_s, u"cDV"_s, 1, 1, 1, ide.cDV, u"Digito Verificador"_s);
    Gerador.wCampo(tcStr, u"#013"_s, u"modal"_s, 1, 1, 1, ModalMDFeToStr(ide.modal), u"Tipo de Modal"_s);
    // The issue date is obligatory, so a missing one leaves no element and raises an alert.
    wDataHora(u"#014"_s, u"dhEmi"_s, ide.dhEmi, true, u"Data de emissão"_s);
    Gerador.wCampo(tcStr, u"#015"_s, u"tpEmis"_s, 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), u"Tipo de Emissão"_s);
    Gerador.wCampo(tcStr, u"#016"_s, u"procEmi"_s, 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi),
                   u"Processo de emissão do DF-e"_s);
    Gerador.wCampo(tcStr, u"#017"_s, u"verProc"_s, 1, 20, 1, ide.verProc, u"Versão do processo de emissão"_s);
    Gerador.wCampo(tcStr, u"#018"_s, u"UFIni"_s, 2, 2, 1, ide.UFIni, u"Sigla da UF"_s);
    if (!UFValida(ide.UFIni))
        alertaInvalido(u"#018"_s, u"UFIni"_s, u"Sigla da UF"_s);
    Gerador.wCampo(tcStr, u"#019"_s, u"UFFim"_s, 2, 2, 1, ide.UFFim, u"Sigla da UF"_s);
    if (!UFValida(ide.UFFim))
        alertaInvalido(u"#019"_s, u"UFFim"_s, u"Sigla da UF"_s);
    for (const auto *mun : itens(ide.infMunCarrega)) {
        Gerador.wGrupo(u"infMunCarrega"_s, u"#020"_s);
        wCampos(Gerador, CamposInfMunCarrega(), *mun, versaoLayout());
        Gerador.wGrupo(u"/infMunCarrega"_s);
    }
    // Checked after the loop, so every loading municipality is written even when there are more
    // than 50.
    alertaOcorrencias(u"#020"_s, u"infMunCarrega"_s, ide.infMunCarrega.Count(), 50);
    for (const auto *uf : itens(ide.infPercurso)) {
        Gerador.wGrupo(u"infPercurso"_s, u"#023"_s);
        Gerador.wCampo(tcStr, u"#024"_s, u"UFPer"_s, 2, 2, 1, uf->UFPer, u"Sigla da UF do percurso do veículo"_s);
        Gerador.wGrupo(u"/infPercurso"_s);
    }
    alertaOcorrencias(u"#023"_s, u"infPercurso"_s, ide.infPercurso.Count(), 25);
    if (ide.dhIniViagem.isValid() && !EhDataNula(ide.dhIniViagem.date()))
        wDataHora(u"#024a"_s, u"dhIniViagem"_s, ide.dhIniViagem, false, u"Data e Hora previstas de Inicio da Viagem"_s);
    // In a manifest built here the indicator appears only when it is yes; a no is expressed by
    // leaving the element out. One read keeps an explicit no if it had it. The next indicator
    // follows the same rule.
    if (MDFe.infMDFe.versao >= 3 && (lido() || ide.indCanalVerde == tiSim))
        Gerador.wCampo(tcStr, u"#027"_s, u"indCanalVerde"_s, 1, 1, 0, IndicadorToStr(ide.indCanalVerde),
                       u"Indicador de Canal Verde"_s);
    if (MDFe.infMDFe.versao >= 3 && (lido() || ide.indCarregaPosterior == tiSim))
        Gerador.wCampo(tcStr, u"#028"_s, u"indCarregaPosterior"_s, 1, 1, 0, IndicadorToStr(ide.indCarregaPosterior),
                       u"Indicador de Carregamento Posterior"_s);
    Gerador.wGrupo(u"/ide"_s);
}

void TMDFeW::gerarEmit()
{
    const Temit &emitente = MDFe.Emit;
    Gerador.wGrupo(u"emit"_s, u"#025"_s);
    Gerador.wCampoCNPJCPF(u"#026"_s, u"026a"_s, emitente.CNPJCPF);
    // A registration typed as 123.456-7 goes out as 1234567 in a manifest built here; one read
    // keeps its text unchanged.
    Gerador.wCampo(tcStr, u"#027"_s, u"IE"_s, 2, 14, 1, lido() ? emitente.IE : SomenteNumeros(emitente.IE),
                   u"Inscrição Estadual"_s);
    Gerador.wCampo(tcStr, u"#028"_s, u"xNome"_s, 2, 60, 1, emitente.xNome, u"Razão social ou Nome"_s);
    Gerador.wCampo(tcStr, u"#029"_s, u"xFant"_s, 1, 60, 0, emitente.xFant, u"Nome fantasia"_s);
    // The address with the municipality settled; the model keeps what it held.
    TenderEmit ender = emitente.enderEmit;
    // Works on the local copy and only for manifests built here. A code of 0 is looked up from the
    // municipality's name and state; failing that, an empty name is looked up from the code. The
    // name EXTERIOR and the code 9999999 are not looked up.
    if (Opcoes.NormatizarMunicipios && !lido()) {
        if (ender.cMun == 0 && ender.xMun != u"EXTERIOR")
            ender.cMun = CodigoIBGEPorMunicipio(ender.xMun, ender.UF, Opcoes.PathArquivoMunicipios);
        else if (ender.xMun.isEmpty() && ender.cMun != 9999999)
            MunicipioEUFPorCodigoIBGE(ender.cMun, Opcoes.PathArquivoMunicipios, true, ender.UF, ender.xMun);
    }
    Gerador.wGrupo(u"enderEmit"_s, u"#030"_s);
    // The table is written one field at a time, each wrapped in a table of its own, so that an
    // alert about a field is raised directly after that field is written.
    for (const auto &campo : CamposEnderEmit()) {
        wCampos(Gerador, dfe::TCamposXML<TenderEmit>{campo}, ender, versaoLayout());
        if (campo.TAG == u"cMun" && !CodigoMunicipioValido(emitente.enderEmit.cMun))
            alertaInvalido(u"#035"_s, u"cMun"_s, u"Código IBGE do município"_s);
        if (campo.TAG == u"UF" && !UFValida(ender.UF))
            alertaInvalido(u"#038"_s, u"UF"_s, u"Sigla da UF"_s);
    }
    Gerador.wGrupo(u"/enderEmit"_s);
    Gerador.wGrupo(u"/emit"_s);
}

void TMDFeW::gerarLacres()
{
    for (const auto *lacre : itens(MDFe.lacres)) {
        Gerador.wGrupo(u"lacres"_s, u"#076"_s);
        Gerador.wCampo(tcStr, u"#077"_s, u"nLacre"_s, 1, 60, 1, lacre->nLacre, u"Número dos Lacres"_s);
        Gerador.wGrupo(u"/lacres"_s);
    }
    // As with the other lists, all seals are already written when the count is compared with the
    // limit.
    alertaOcorrencias(u"#076"_s, u"lacres"_s, MDFe.lacres.Count(), 990, u"Grupo de lacres"_s);
}

void TMDFeW::gerarAutXML()
{
    for (const auto *aut : itens(MDFe.autXML)) {
        Gerador.wGrupo(u"autXML"_s, u"#140"_s);
        Gerador.wCampoCNPJCPF(u"#141"_s, u"#142"_s, aut->CNPJCPF);
        Gerador.wGrupo(u"/autXML"_s);
    }
    alertaOcorrencias(u"#140"_s, u"autXML"_s, MDFe.autXML.Count(), 10);
}

void TMDFeW::gerarInfAdic()
{
    // In a manifest built here one of the two texts is enough for the group; one read has the
    // group if it had it before.
    if (!opcional(u"infAdic"_s, !MDFe.infAdic.infAdFisco.isEmpty() || !MDFe.infAdic.infCpl.isEmpty()))
        return;
    Gerador.wGrupo(u"infAdic"_s, u"#078"_s);
    wCampos(Gerador, CamposInfAdic(), MDFe.infAdic, versaoLayout());
    Gerador.wGrupo(u"/infAdic"_s);
}

void TMDFeW::gerarInfRespTec()
{
    const TinfRespTec &resp = MDFe.infRespTec;
    // For a manifest built here the CNPJ alone decides: without it, a contact name or e-mail that
    // was filled in is not written.
    if (!opcional(u"infRespTec"_s, !resp.CNPJ.isEmpty()))
        return;
    Gerador.wGrupo(u"infRespTec"_s, u"#081"_s);
    Gerador.wCampoCNPJ(u"#82"_s, resp.CNPJ, 1058, true);
    Gerador.wCampo(tcStr, u"#083"_s, u"xContato"_s, 2, 60, 1, resp.xContato, u"Nome da pessoa a ser contatada"_s);
    Gerador.wCampo(tcStr, u"#084"_s, u"email"_s, 6, 60, 1, resp.email, u"Endereço de E-mail"_s);
    Gerador.wCampo(tcStr, u"#085"_s, u"fone"_s, 7, 12, 1, resp.fone, u"Telefone"_s);
    if (lido()) {
        // The code's identifier and hash as the manifest was signed with them.
        Gerador.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 3, 3, 1, resp.idCSRT,
                       u"Identificador do código de segurança do responsável técnico"_s);
        Gerador.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, resp.hashCSRT,
                       u"Hash do token do código de segurança do responsável técnico"_s);
    } else if (IdCSRT != 0 && !CSRT.isEmpty()) {
        // Needs both the identifier and the secret code set on the writer; with one missing,
        // neither element is written. The hash is made from ChaveMDFe, so it holds only for the
        // key that gerarChave settled at the start of this run.
        Gerador.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 3, 3, 1, IdCSRT,
                       u"Identificador do código de segurança do responsável técnico"_s);
        Gerador.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, HashDoCSRT(CSRT, ChaveMDFe),
                       u"Hash do token do código de segurança do responsável técnico"_s);
    }
    Gerador.wGrupo(u"/infRespTec"_s);
}

void TMDFeW::gerarInfMDFeSupl()
{
    Gerador.wGrupo(u"infMDFeSupl"_s);
    // The QR text goes as it is, inside its CDATA section.
    Gerador.wCampo(tcStr, u"#196"_s, u"qrCodMDFe"_s, 50, 1000, 1,
                   u"<![CDATA["_s + MDFe.infMDFeSupl.qrCodMDFe + u"]]>"_s, u"Texto com o QR-Code impresso no DAMDFE"_s,
                   false);
    Gerador.wGrupo(u"/infMDFeSupl"_s);
}

void TMDFeW::gerarSignature()
{
    // A reference, not a copy: the URI set below stays in the model after the writing.
    TSignature &s = MDFe.signature;
    const bool todos = !s.DigestValue.isEmpty() && !s.SignatureValue.isEmpty() && !s.X509Certificate.isEmpty();
    const bool nenhum = s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    const TpcnTagAssinatura quando = Opcoes.GerarTagAssinatura;
    if (quando == taNunca || (quando == taSomenteSeAssinada && !todos) ||
        (quando == taSomenteParaNaoAssinada && !nenhum))
        return;
    // A manifest read keeps its signature as it was signed, the reference included.
    if (!lido() || s.URI.isEmpty())
        s.URI = u"#MDFe"_s + ChaveAcessoSemFormatacao(MDFe.infMDFe.Id);
    // The signature has a generator of its own. It takes over this one's indentation setting, and
    // its text is then appended whole; the URI must be in place before it runs.
    s.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    s.GerarXML();
    Gerador.wTexto(s.Gerador.ArquivoFormatoXML);
}

QString TMDFeW::protocolo() const
{
    // The protocol is put together as text here and not through the generator's field calls, so
    // the check against the recorded elements has to be made by hand below.
    const TProcMDFe &p = MDFe.procMDFe;
    // At 3.00 the receipt time carries its zone like every date-time of the layout: the
    // authorised-document schema refuses it without one.
    const QString recebimento = v3() ? dataHoraComFuso(u"dhRecbto"_s, p.dhRecbto)
                                     : p.dhRecbto.toString(u"yyyy-MM-ddThh:mm:ss"_s);
    // The protocol of a manifest read has the elements it had; one built here has them all.
    const QString prot = Gerador.ProximoCaminho(u"protMDFe"_s);
    // For a manifest read, an element such as infProt/digVal is written only when its path under
    // this protMDFe was recorded. One built here gets the element even when the value is empty.
    const auto elemento = [&](const QString &grupo, const QString &tag, const QString &valor) {
        return lido() && !MDFe.ElementosLidos.Contem(prot + u'/' + grupo + u'/' + tag) ? QString()
                                                                                       : ElementoTextoXML(tag, valor);
    };
    const auto infProt = [&](const QString &tag, const QString &valor) { return elemento(u"infProt"_s, tag, valor); };
    // The Id attribute is given back only to a manifest read that had one; a protocol built here
    // goes without it.
    const QString id = lido() && !p.Id.isEmpty() ? u" Id=\""_s + EscaparAtributoXML(p.Id) + u'"' : QString();
    // The authority's texts are escaped: an "&" in its reason must not break the document.
    QString xml = u"<protMDFe versao=\""_s + QString::number(MDFe.infMDFe.versao, 'f', 2) + u"\"><infProt"_s + id +
                  u'>' + infProt(u"tpAmb"_s, DAZuTipoAmbienteToStr(p.tpAmb)) + infProt(u"verAplic"_s, p.verAplic) +
                  infProt(u"chMDFe"_s, p.chDFe) + infProt(u"dhRecbto"_s, recebimento) + infProt(u"nProt"_s, p.nProt) +
                  infProt(u"digVal"_s, p.digVal) + infProt(u"cStat"_s, QString::number(p.cStat)) +
                  infProt(u"xMotivo"_s, p.xMotivo) + u"</infProt>"_s;
    // A manifest read repeats infFisco if it had the group; one built here gets it when there is a
    // message code above 0 or a message text.
    const bool fisco = lido() ? MDFe.ElementosLidos.Contem(prot + u"/infFisco"_s) : p.cMsg > 0 || !p.xMsg.isEmpty();
    if (fisco)
        xml += u"<infFisco>"_s + elemento(u"infFisco"_s, u"cMsg"_s, QString::number(p.cMsg)) +
               elemento(u"infFisco"_s, u"xMsg"_s, p.xMsg) + u"</infFisco>"_s;
    return xml + u"</protMDFe>"_s;
}

} // namespace mdfe
