// The NF-e import into the road CT-e, and the pieces the MDF-e import takes from it.
#include "transport/ImportarCTe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "fiscal/Situacao.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "transport/CadCTe.h"

#include <QFileInfo>

namespace transport {

using namespace Qt::StringLiterals;

namespace {

// The registry's columns are short: a longer name or street from a document is cut to fit
// rather than refused by the database.
QString cabe(const QString &texto, int tamanho)
{
    // Trims before cutting, so leading blanks don't use up the column: "  Rua A" cut to 3 gives
    // "Rua".
    return texto.trimmed().left(tamanho);
}

// Wraps the amount as a Currency for binding, so it reaches the query without a detour through
// floating point in this code.
QVariant decimal(const base::Currency &c)
{
    return QVariant::fromValue(c);
}

// A null column, or one absent from an empty row map, becomes a default Currency. PorNumero relies
// on this for a note without products.
base::Currency moeda(const QVariant &v)
{
    return v.isNull() ? base::Currency() : v.value<base::Currency>();
}

} // namespace

// Strips everything but digits first, so "123.456.789-09" and "12345678909" are formatted alike.
// The callers take an empty result as a document that is neither a CPF nor a CNPJ.
QString DocumentoFormatado(const QString &documento)
{
    return core::TDados::FormataCPFCNPJ(base::onlyDigits(documento));
}

// Eleven digits make a natural person and every other length a company, so the document must have
// been checked before.
QString PessoaDoDocumento(const QString &formatado)
{
    return base::onlyDigits(formatado).size() == 11 ? u"FÍSICA"_s : u"JURÍDICA"_s;
}

QString MensagemDocumentoInvalido(const QString &documento)
{
    return u"O CPF/CNPJ do destinatário \"%1\" não tem 11 nem 14 dígitos. Nada foi importado."_s.arg(documento.trimmed());
}

// Codes that travelled as numbers have lost their leading zeros, which are put back: "1310100"
// becomes "01310100". With more than eight digits the last eight are kept, and an empty or
// all-zero code gives an empty text rather than "00000000".
QString CEPImportado(const QString &cep)
{
    const QString d = base::onlyDigits(cep);
    if (d.isEmpty() || d.toLongLong() == 0)
        return {};
    return d.size() >= 8 ? d.right(8) : d.rightJustified(8, u'0');
}

// Turns a product's unit into the code stored in CTE_MASTER.METRAGEM. Case and outer blanks don't
// matter, so " kg " gives "1"; a unit not listed, the empty one included, falls to "3".
QString UnidadeCargaImportada(const QString &unidade)
{
    const QString u = unidade.trimmed().toUpper();
    if (u == u"KG"_s)
        return u"1"_s;
    if (u == u"TON"_s)
        return u"2"_s;
    if (u == u"L"_s || u == u"LT"_s)
        return u"4"_s;
    if (u == u"M3"_s)
        return u"0"_s;
    return u"3"_s;
}

// An empty return means the note may be imported, the convention of the other checks here too. The
// message shows the state's text, or the raw code when the state has none.
QString ConfereAutorizada(const QString &numero, const QString &situacao)
{
    const QString s = situacao.trimmed();
    if (s == fiscal::SituacaoNFe::Transmitida)
        return {};
    const QString texto = fiscal::SituacaoNFe::Texto(s);
    return u"A Nota %1 não está autorizada (%2) e não pode ser importada!"_s.arg(numero.trimmed(), texto.isEmpty() ? s : texto);
}

// Returns false and leaves `parte` untouched when the client is not registered. The values are
// assigned by position, so their order must follow the fields of ParteImportada, just as in leNFe.
bool ClienteDaNota(core::TDados &dados, const QVariant &cliente, ParteImportada &parte)
{
    const QVariantMap p = core::linha(dados.Conexao,
                                      u"select RAZAO, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, CEP, UF"
                                      " from PESSOA where CODIGO = :C"_s,
                                      {{u"C"_s, cliente}});
    if (p.isEmpty())
        return false;
    parte = {p.value(u"CNPJ"_s).toString(),      p.value(u"RAZAO"_s).toString(),     p.value(u"IE"_s).toString(),
             p.value(u"ENDERECO"_s).toString(),  p.value(u"NUMERO"_s).toString(),    p.value(u"BAIRRO"_s).toString(),
             p.value(u"MUNICIPIO"_s).toString(), p.value(u"UF"_s).toString(),        p.value(u"CODMUN"_s).toInt(),
             p.value(u"CEP"_s).toString()};
    return true;
}

// Finds the recipient by document or registers it, and returns the row as stored. One already
// registered keeps its own address, even when the note carries another, and that stored city and
// state are what grava writes on the CT-e. The search covers the recipients of every company.
// Raises when the document can't be formatted.
DestinatarioImportado EncontraOuCriaDestinatario(core::TDados &dados, const ParteImportada &parte, int empresa)
{
    const QString documento = DocumentoFormatado(parte.documento);
    if (documento.isEmpty())
        throw base::Error(MensagemDocumentoInvalido(parte.documento));
    // Rows may hold the document formatted or as bare digits, so both forms are searched. If
    // several match, the lowest CODIGO wins, which keeps the choice the same on each import.
    const QString sql = u"select first 1 CODIGO, UF, CIDADE, ID_CIDADE from CTE_DESTINATARIO"
                        " where CNPJ = :F or CNPJ = :D order by CODIGO"_s;
    const QVariantMap chaves{{u"F"_s, documento}, {u"D"_s, base::onlyDigits(documento)}};
    QVariantMap r = core::linha(dados.Conexao, sql, chaves);
    if (r.isEmpty()) {
        dados.InsereNumerado(u"CTE_DESTINATARIO"_s, u"CODIGO"_s, [&](int chave) {
            dados.Conexao.execSQL(
                u"insert into CTE_DESTINATARIO (CODIGO, NOME, CNPJ, PESSOA, IE, ENDERECO, NUMERO, BAIRRO, ID_CIDADE,"
                " CIDADE, CEP, UF, FK_EMPRESA, FK_USUARIO, ATIVO) values (:K, :NOME, :CNPJ, :PESSOA, :IE, :ENDERECO,"
                " :NUMERO, :BAIRRO, :ID_CIDADE, :CIDADE, :CEP, :UF, :E, :U, 1)"_s,
                {{u"K"_s, chave},
                 {u"NOME"_s, cabe(parte.nome, 50)},
                 {u"CNPJ"_s, documento},
                 {u"PESSOA"_s, PessoaDoDocumento(documento)},
                 {u"IE"_s, cabe(parte.ie, 20)},
                 {u"ENDERECO"_s, cabe(parte.endereco, 50)},
                 {u"NUMERO"_s, cabe(parte.numero, 10)},
                 {u"BAIRRO"_s, cabe(parte.bairro, 35)},
                 {u"ID_CIDADE"_s, parte.codCidade > 0 ? QVariant(parte.codCidade) : QVariant()},
                 {u"CIDADE"_s, cabe(parte.cidade, 35)},
                 {u"CEP"_s, CEPImportado(parte.cep)},
                 {u"UF"_s, cabe(parte.uf, 2).toUpper()},
                 {u"E"_s, empresa},
                 {u"U"_s, dados.idUsuario}});
        });
        // The same search again, so that a new recipient comes back with the values as cut and
        // stored, exactly as an old one would.
        r = core::linha(dados.Conexao, sql, chaves);
    }
    return {r.value(u"CODIGO"_s).toInt(), r.value(u"UF"_s).toString(), r.value(u"CIDADE"_s).toString(),
            r.value(u"ID_CIDADE"_s).toInt()};
}

namespace {

// Copies what the import needs out of the file's first NF-e; the component and its document are
// gone on return. Raises base::Error for a missing file, a file without a note or a bad access
// key.
NFeLida leNFe(const QString &caminho)
{
    if (caminho.trimmed().isEmpty() || !QFileInfo(caminho).isFile())
        throw base::Error(u"Arquivo Inválido!"_s);
    // Only read, never configured: the file is the whole source.
    nfe::TDAZuNFe componente;
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromFile(caminho);
    if (componente.NotasFiscais().Count() == 0)
        throw base::Error(u"O arquivo não contém uma NFe: %1"_s.arg(caminho));
    docfiscal::TNFe &n = componente.NotasFiscais()[0].NFe();
    NFeLida l;
    // The document's ID is the access key behind the prefix "NFe", which is three characters long;
    // an ID without it is taken whole.
    l.chave = n.infNFe.ID.startsWith(u"NFe"_s) ? n.infNFe.ID.mid(3) : n.infNFe.ID;
    // The length alone would let letters through: comparing the key with its own digits rejects
    // any other character.
    if (l.chave.size() != 44 || base::onlyDigits(l.chave) != l.chave)
        throw base::Error(u"O arquivo não contém uma NFe com chave de acesso válida: %1"_s.arg(caminho));
    l.numero = n.Ide.nNF;
    const docfiscal::TDest &d = n.Dest;
    // Filled by position, in the order of ParteImportada. A postal code of 0 means none and is
    // passed on as empty.
    l.destinatario = {d.CNPJCPF,         d.xNome,           d.IE,
                      d.EnderDest.xLgr,  d.EnderDest.nro,   d.EnderDest.xBairro,
                      d.EnderDest.xMun,  d.EnderDest.UF,    d.EnderDest.cMun,
                      d.EnderDest.CEP > 0 ? QString::number(d.EnderDest.CEP) : QString()};
    // The line's description comes from the last product of the note. The count is checked first,
    // as a note without items would give index -1.
    if (n.Det.Count() > 0)
        l.ultimoProduto = n.Det[n.Det.Count() - 1].Prod.xProd;
    l.total = n.Total.ICMSTot.vNF;
    if (n.Transp.Vol.Count() > 0)
        l.pesoL = n.Transp.Vol[0].pesoL;
    return l;
}

} // namespace

// Turns the raised errors into a message for the user; empty means success. Only base::Error is
// caught. When reading fails `nfe` stays as it was, but with an invalid recipient document it is
// already filled, so callers must look at the message first.
QString LeNFeXML(const QString &caminho, NFeLida &nfe)
{
    try {
        nfe = leNFe(caminho);
    } catch (const base::Error &e) {
        return e.message();
    }
    if (DocumentoFormatado(nfe.destinatario.documento).isEmpty())
        return MensagemDocumentoInvalido(nfe.destinatario.documento);
    return {};
}

TImportarCTe::TImportarCTe(core::TDados &dados, int codigoCTe) : m_dados(dados), m_codigo(codigoCTe) {}

// The CT-e must exist and be in state "A". It is read from the database on each import, so a
// change of state since this object was made is noticed.
QString TImportarCTe::confereCTe() const
{
    const QVariantMap h = core::linha(m_dados.Conexao, u"select SITUACAO, CFOP from CTE_MASTER where CODIGO = :C"_s,
                                      {{u"C"_s, m_codigo}});
    if (h.isEmpty() || h.value(u"SITUACAO"_s).toString().trimmed() != u"A"_s)
        return u"Só é possível importar notas em um CTe aberto!"_s;
    // The entry form's rule for a new line: the header's CFOP is an active output CFOP.
    const int cfop = h.value(u"CFOP"_s).toInt();
    // Output CFOPs start at 5000, so an input code such as 1353 is refused without a query. An
    // empty CFOP reads as 0 and fails here too.
    if (cfop < 5000 || !core::existe(m_dados.Conexao, u"select 1 from CFOP where CODIGO = :C and ATIVO = 'S'"_s,
                                     {{u"C"_s, cfop}}))
        return u"CFOP não encontrado!"_s;
    return {};
}

// Looks across all CT-es, not just this one, but only those in state "T" or "D" block the key.
QString TImportarCTe::confereChave(const QString &chave) const
{
    // An NF-e travels under one CT-e: a second one would be refused by the authority as well.
    if (core::existe(m_dados.Conexao,
                     u"select 1 from CTE_DETALHE D join CTE_MASTER M on M.CODIGO = D.FK_CTE_MASTER"
                     " where D.CHAVE = :K and M.SITUACAO in ('T', 'D')"_s,
                     {{u"K"_s, chave}}))
        return u"Nota já foi cadastrada!"_s;
    return {};
}

// Imports a note stored in NFE_MASTER. Each check returns its message before the first write, so a
// refused import leaves the CT-e unchanged; grava alone writes.
ResultadoImportacao TImportarCTe::PorNumero(int empresa, const QString &numero)
{
    const QString texto = numero.trimmed();
    if (texto.isEmpty())
        return {false, u"Digite o número da Nota"_s};
    bool ok = false;
    // A text that is no integer, or too large for one, skips the query and gets the same answer as
    // an unknown number.
    const int n = texto.toInt(&ok);
    // One number can match several rows: those in state "2" come first, then the lowest CODIGO, so
    // a note in another state doesn't hide it.
    const QVariantMap nota = ok ? core::linha(m_dados.Conexao,
                                              u"select first 1 CODIGO, CHAVE, NUMERO, SITUACAO, ID_CLIENTE, ID_TRANSPORTADOR,"
                                              " TOTAL from NFE_MASTER where FKEMPRESA = :E and NUMERO = :N"
                                              " order by case when SITUACAO = '2' then 0 else 1 end, CODIGO"_s,
                                              {{u"E"_s, empresa}, {u"N"_s, n}})
                                : QVariantMap();
    if (nota.isEmpty())
        return {false, u"Nota não foi encontrada ou não foi gerada por este emitente!"_s};
    if (const QString m = ConfereAutorizada(texto, nota.value(u"SITUACAO"_s).toString()); !m.isEmpty())
        return {false, m};
    if (const QString m = confereCTe(); !m.isEmpty())
        return {false, m};
    const QString chave = nota.value(u"CHAVE"_s).toString().trimmed();
    if (const QString m = confereChave(chave); !m.isEmpty())
        return {false, m};

    ParteImportada parte;
    if (!ClienteDaNota(m_dados, nota.value(u"ID_CLIENTE"_s), parte))
        return {false, u"O cliente da Nota %1 não foi encontrado!"_s.arg(texto)};
    // Checked here so that a bad document gives a message; in EncontraOuCriaDestinatario it would
    // raise inside the unit of work.
    if (DocumentoFormatado(parte.documento).isEmpty())
        return {false, MensagemDocumentoInvalido(parte.documento)};

    // The main product: the one of the largest quantity, each product by its largest quantity and price.
    const QVariantMap principal = core::linha(m_dados.Conexao,
                                              u"select first 1 D.ID_PRODUTO, max(D.QTD) QTD, max(D.PRECO) PRECO"
                                              " from NFE_DETALHE D where D.FKNFE = :N group by D.ID_PRODUTO"
                                              " order by 2 desc, 1"_s,
                                              {{u"N"_s, nota.value(u"CODIGO"_s)}});
    const QVariantMap produto = core::linha(m_dados.Conexao, u"select DESCRICAO, UNIDADE from PRODUTO where CODIGO = :P"_s,
                                            {{u"P"_s, principal.value(u"ID_PRODUTO"_s)}});
    // With product 7 on two lines, 5 at 10.00 and 3 at 12.00, and product 9 on one line of 4,
    // product 7 is chosen with quantity 5 and price 12.00. The total is the whole note's, not
    // quantity times price.
    Linha l;
    l.chave = chave;
    l.numero = nota.value(u"NUMERO"_s).toInt();
    l.descricao = produto.value(u"DESCRICAO"_s).toString();
    l.unidade = produto.value(u"UNIDADE"_s).toString().trimmed();
    // A note without product lines counts as one unit, with a default price and an empty
    // description.
    l.qtd = principal.isEmpty() ? base::Currency::fromUnits(1) : moeda(principal.value(u"QTD"_s));
    l.preco = moeda(principal.value(u"PRECO"_s));
    l.total = moeda(nota.value(u"TOTAL"_s));
    grava(parte, nota.value(u"ID_TRANSPORTADOR"_s).toInt(), l, UnidadeCargaImportada(l.unidade));
    return {true, {}};
}

// Imports a note from a file, with the same checks on the CT-e and the key as PorNumero. No lookup
// in NFE_MASTER takes place, so the note may come from any issuer.
ResultadoImportacao TImportarCTe::PorXML(const QString &caminho)
{
    NFeLida nfe;
    if (const QString m = LeNFeXML(caminho, nfe); !m.isEmpty())
        return {false, m};
    if (const QString m = confereCTe(); !m.isEmpty())
        return {false, m};
    if (const QString m = confereChave(nfe.chave); !m.isEmpty())
        return {false, m};
    Linha l;
    l.chave = nfe.chave;
    l.numero = nfe.numero;
    l.descricao = nfe.ultimoProduto;
    // The whole note becomes one line of one unit priced at the note's total: a note of 1500.00
    // gives 1 at 1500.00. The line's own unit stays empty and is stored as null.
    l.qtd = base::Currency::fromUnits(1);
    l.preco = nfe.total;
    l.total = TotalDaLinha(l.qtd, l.preco);
    // The file names no unit for the cargo as a whole: it is taken as cubic metres.
    grava(nfe.destinatario, 0, l, UnidadeCargaImportada(u"M3"_s));
    return {true, {}};
}

// Shared by both imports, which must have made their checks before. Sets the header's route and
// recipient, adds the line, then recalculates the totals.
void TImportarCTe::grava(const ParteImportada &parte, int transportador, const Linha &linha, const QString &metragem)
{
    db::Connection &c = m_dados.Conexao;
    // Header, recipient, line and totals belong to one unit of work, so an error in a later step
    // doesn't leave a CT-e with a new route but no line.
    db::unitOfWork(c, [&] {
        // The trip starts in the current company's city and ends in the recipient's. With several
        // notes on one CT-e, the last import decides the destination and recipient in the header.
        const QVariantMap empresa = core::linha(c, u"select UF, ID_CIDADE, CIDADE from EMPRESA where CODIGO = :E"_s,
                                                {{u"E"_s, m_dados.idEmpresa}});
        // Must come before the header and the line, since both store the recipient's code, which
        // may only be created here.
        const DestinatarioImportado d = EncontraOuCriaDestinatario(m_dados, parte, m_dados.idEmpresa);
        // RECEBIDO and the service's value are the freight's, keyed on the CT-e: an import leaves them.
        c.execSQL(u"update CTE_MASTER set FK_REMETENTE = 0, FKTRANSPORTADOR = :T, UFINI = :UFI, UFFIM = :UFF,"
                  " FK_DESTINATARIO = :D, CODMUNINI = :MI, CODMUNFIM = :MF, MUNICIPIOINI = :NI, MINICIPIOFIM = :NF"
                  " where CODIGO = :C"_s,
                  {{u"T"_s, transportador},
                   {u"UFI"_s, empresa.value(u"UF"_s)},
                   {u"UFF"_s, d.uf},
                   {u"D"_s, d.codigo},
                   {u"MI"_s, empresa.value(u"ID_CIDADE"_s)},
                   {u"MF"_s, d.codCidade > 0 ? QVariant(d.codCidade) : QVariant()},
                   {u"NI"_s, cabe(empresa.value(u"CIDADE"_s).toString(), 40)},
                   {u"NF"_s, cabe(d.cidade, 40)},
                   {u"C"_s, m_codigo}});
        // Inserted before the totals are summed, or they would miss this note. With a line of
        // 1000.00 already there and a new one of 500.00, VALOR_CARGA becomes 1500.00; METRAGEM is
        // not combined but takes this import's unit.
        m_dados.InsereNumerado(u"CTE_DETALHE"_s, u"CODIGO"_s, [&](int chave) {
            c.execSQL(u"insert into CTE_DETALHE (CODIGO, FK_CTE_MASTER, CHAVE, NUMERO, DESCRICAO, UNIDADE, FK_DESTINATARIO,"
                      " QTD, PRECO, TOTAL) values (:K, :M, :CH, :N, :DS, :U, :D, :Q, :P, :T)"_s,
                      {{u"K"_s, chave},
                       {u"M"_s, m_codigo},
                       {u"CH"_s, linha.chave},
                       {u"N"_s, linha.numero},
                       {u"DS"_s, cabe(linha.descricao, 100)},
                       {u"U"_s, linha.unidade.isEmpty() ? QVariant() : QVariant(cabe(linha.unidade, 3))},
                       {u"D"_s, d.codigo},
                       {u"Q"_s, decimal(linha.qtd)},
                       {u"P"_s, decimal(linha.preco)},
                       {u"T"_s, decimal(linha.total)}});
        });
        // The totals over every line of the CT-e, the earlier imports' and the keyed ones alike.
        c.execSQL(u"update CTE_MASTER set"
                  " VALOR_CARGA = (select coalesce(sum(TOTAL), 0) from CTE_DETALHE where FK_CTE_MASTER = :C),"
                  " QTD = (select coalesce(sum(QTD), 0) from CTE_DETALHE where FK_CTE_MASTER = :C), METRAGEM = :U"
                  " where CODIGO = :C"_s,
                  {{u"C"_s, m_codigo}, {u"U"_s, metragem}});
    });
}

} // namespace transport
