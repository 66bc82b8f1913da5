// Record layouts of the scale makers' loading software. Fixed-width numbers are right-aligned
// with zeros, texts left-aligned with blanks and cut at the width; separated layouts write the
// fields unpadded. Every file is Windows-1252 text with CR LF line ends.
#include "platform/devices/ScaleLoadLayouts.h"

#include <cstddef>

namespace devices {

namespace {

using F = LoadField;

// Toledo MGV: department, kind (0 weight, 1 unit, 2 EAN-13), item, price, validity and the two
// 25-character description lines open every version of ITENSMGV.TXT.
const LoadKindCodes kToledoKinds{"0", "1", "2"};
// An EAN-13 item gets the weight code here, as these layouts have codes for two kinds only.
const LoadKindCodes kLetterKinds{"P", "U", "P"};
const LoadKindCodes kDigitKinds{"0", "1", "0"};

// The order of the entries is the order in the record. The widths add up to 68 characters
// (2+1+6+6+3+25+25), so a change to one of them shifts all that follows in the MGV versions built
// on this head.
std::vector<LoadFieldSpec> toledoHead()
{
    return {
        {"Código do departamento", 2, F::Department},
        {"Tipo de produto", 1, F::Kind},
        {"Código do item", 6, F::Code},
        {"Preço por kg ou por unidade", 6, F::Price},
        {"Dias de validade", 3, F::Validity},
        {"Descritivo do item, linha 1", 25, F::Description},
        {"Descritivo do item, linha 2", 25, F::Description2},
    };
}

// Adds 46 characters to the head, for a record of 114. The fields filled with zeros have no value
// in ScaleLoadItem but must be there to hold the positions.
std::vector<LoadFieldSpec> mgv5()
{
    std::vector<LoadFieldSpec> f = toledoHead();
    f.insert(f.end(), {
        {"Código da informação extra", 6, F::Zeros},
        {"Código da imagem", 4, F::Zeros},
        {"Código da informação nutricional", 6, F::Zeros},
        {"Imprime data de validade", 1, F::Constant, "1"},
        {"Imprime data de embalagem", 1, F::Constant, "1"},
        {"Código do fornecedor", 4, F::Zeros},
        {"Lote", 12, F::Zeros},
        {"Código EAN-13 especial", 11, F::Zeros},
        {"Versão do preço", 1, F::Zeros},
    });
    return f;
}

// Extends the MGV5 record by 36 characters to 150, so a change in mgv5() also reaches MGV6 and
// MGV7.
std::vector<LoadFieldSpec> mgv6()
{
    std::vector<LoadFieldSpec> f = mgv5();
    f.insert(f.end(), {
        {"Código do som", 4, F::Zeros},
        {"Código da tara pré-determinada", 4, F::Zeros},
        {"Código do fracionador", 4, F::Zeros},
        {"Código do campo extra 1", 4, F::Zeros},
        {"Código do campo extra 2", 4, F::Zeros},
        {"Código da conservação", 4, F::Zeros},
        {"EAN-13 do fornecedor", 12, F::Zeros},
    });
    return f;
}

// Adds 8 characters, for a record of 158. The bars in "|01|" are part of the field's own text; the
// file has no separator.
std::vector<LoadFieldSpec> mgv7()
{
    std::vector<LoadFieldSpec> f = mgv6();
    f.insert(f.end(), {
        {"Percentual de glaciamento", 4, F::Zeros},
        {"Departamentos associados", 4, F::Constant, "|01|"},
    });
    return f;
}

// The head and one field of 6 zeros: 74 characters.
std::vector<LoadFieldSpec> mgv5FirstVersion()
{
    std::vector<LoadFieldSpec> f = toledoHead();
    f.push_back({"Código da informação extra", 6, F::Zeros});
    return f;
}

// Each case gives the files of one model in the order they are written. The texts in the first
// column serve the error messages of the writer, not the file.
std::vector<LoadFileSpec> build(LoadFileModel model)
{
    switch (model) {
    case LoadFileModel::modFilizola:
        // The one model with two files. Both get one record per item, so SETORTXT.TXT repeats a
        // sector's name for each of its items, beside the item's code.
        return {
            {"CADTXT.TXT",
             {{"Código", 6, F::Code}, {"Tipo (P peso, U unidade)", 1, F::Kind}, {"Descrição", 22, F::Description},
              {"Preço", 7, F::Price}, {"Validade", 3, F::Validity}},
             kLetterKinds},
            {"SETORTXT.TXT", {{"Setor", 12, F::SectorName}, {"Código", 6, F::Code}}, kLetterKinds},
        };
    case LoadFileModel::modToledo:
        return {{"TXITENS.TXT", toledoHead(), kToledoKinds}};
    case LoadFileModel::modUrano:
        return {{"PRODUTOS.TXT",
                 {{"Código", 6, F::Code}, {"Descrição", 20, F::Description}, {"Preço", 7, F::Price},
                  {"Tipo (P peso, U unidade)", 1, F::Kind}, {"Validade", 3, F::Validity}},
                 kLetterKinds}};
    case LoadFileModel::modUranoS:
        // With ';' the widths no longer pad: they limit digits and cut texts. Code 42, "PAO",
        // 5.50, sold by unit and valid 3 days gives "42;PAO;5,50;U;3".
        return {{"PRODUTOS.TXT",
                 {{"Código", 6, F::Code}, {"Descrição", 20, F::Description}, {"Preço", 9, F::Price},
                  {"Tipo (P peso, U unidade)", 1, F::Kind}, {"Validade", 3, F::Validity}},
                 kLetterKinds, ';'}};
    case LoadFileModel::modToledoMGV5:
        // The MGV versions share the file name and differ in record length, so loading one model's
        // file over another's in the same folder replaces it.
        return {{"ITENSMGV.TXT", mgv5(), kToledoKinds}};
    case LoadFileModel::modToledoMGV6:
        return {{"ITENSMGV.TXT", mgv6(), kToledoKinds}};
    case LoadFileModel::modToledoMGV7:
        return {{"ITENSMGV.TXT", mgv7(), kToledoKinds}};
    case LoadFileModel::modUranoURF32:
        // Same file name as the other Urano layouts, but the kind is written as a digit and the
        // label model closes the record, 51 characters in all.
        return {{"PRODUTOS.TXT",
                 {{"Código", 6, F::Code}, {"Descrição", 30, F::Description}, {"Preço", 9, F::Price},
                  {"Tipo (0 peso, 1 unidade)", 1, F::Kind}, {"Validade", 3, F::Validity},
                  {"Modelo de etiqueta", 2, F::LabelModel}},
                 kDigitKinds}};
    case LoadFileModel::modRamuza:
        return {{"PRODUTOS.TXT",
                 {{"Código", 6, F::Code}, {"Tipo (P peso, U unidade)", 1, F::Kind}, {"Preço", 7, F::Price},
                  {"Descrição", 24, F::Description}, {"Validade", 3, F::Validity}},
                 kLetterKinds}};
    case LoadFileModel::modToledoMGV5Ver1:
        return {{"ITENSMGV.TXT", mgv5FirstVersion(), kToledoKinds}};
    case LoadFileModel::modTriunfoRdc429:
        // Separated, with the sector code first: sector 1, code 42, by weight, "PAO", 5.50, 3 days
        // and label 1 give "1;42;P;PAO;5,50;3;1".
        return {{"ITENS.TXT",
                 {{"Setor", 2, F::Department}, {"Código", 6, F::Code}, {"Tipo (P peso, U unidade)", 1, F::Kind},
                  {"Descrição", 25, F::Description}, {"Preço", 9, F::Price}, {"Validade", 3, F::Validity},
                  {"Modelo de etiqueta", 2, F::LabelModel}},
                 kLetterKinds, ';'}};
    }
    // A model without a case gets no files: GerarArquivos then writes nothing and specOf raises
    // for whatever name is asked.
    return {};
}

} // namespace

// The tables are built on the first call and kept until the program ends, so callers may hold
// references to their entries.
const std::vector<LoadFileSpec> &loadFileSpecs(LoadFileModel model)
{
    static const std::vector<std::vector<LoadFileSpec>> all = [] {
        std::vector<std::vector<LoadFileSpec>> v;
        // The position in the vector is the model's enum value. This needs the values to run from
        // 0 without gaps and modTriunfoRdc429 to be the last; a model added after it must move
        // this bound.
        for (int m = 0; m <= int(LoadFileModel::modTriunfoRdc429); ++m)
            v.push_back(build(LoadFileModel(m)));
        return v;
    }();
    // at() throws std::out_of_range, not base::Error, for a value outside the table.
    return all.at(std::size_t(model));
}

} // namespace devices
