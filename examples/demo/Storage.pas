unit Storage;

{ Address book files: a header line naming the fields, then one contact per
  line with its fields separated by commas and quoted where needed. }

interface

uses Classes, Contacts;

procedure ReadContacts(const FileName: string; List: TContactList);
procedure WriteContacts(const FileName: string; List: TContactList);

implementation

uses SysUtils, CsvUtil, AddrUtil, Logger;

const
  Header = 'First name,Last name,Phone,E-mail,Notes';
  FieldCount = 5;

procedure ReadContacts(const FileName: string; List: TContactList);
var
  Lines, Fields: TStringList;
  I: Integer;
  Contact: TContact;
begin
  Lines := TStringList.Create;
  Fields := TStringList.Create;
  try
    Lines.LoadFromFile(FileName);
    for I := 1 to Lines.Count - 1 do  // line 0 is the header
    begin
      SplitCsvLine(Lines[I], Fields);
      if Fields.Count < FieldCount then
      begin
        Log(Format('%s(%d): %d fields, line skipped',
          [FileName, I + 1, Fields.Count]));
        Continue;
      end;
      Contact := TContact.Create;
      Contact.FirstName := Fields[0];
      Contact.LastName := Fields[1];
      Contact.Phone := Fields[2];
      Contact.Email := Fields[3];
      Contact.Notes := Fields[4];
      List.Add(Contact);
    end;
  finally
    Fields.Free;
    Lines.Free;
  end;
end;

procedure WriteContacts(const FileName: string; List: TContactList);
var
  Lines: TStringList;
  I: Integer;
  C: TContact;
begin
  Lines := TStringList.Create;
  try
    Lines.Add(Header);
    for I := 0 to List.Count - 1 do
    begin
      C := List[I];
      { One line per contact, so the notes lose their line breaks }
      Lines.Add(JoinCsvFields([C.FirstName, C.LastName, C.Phone, C.Email,
        FlattenLines(C.Notes)]));
    end;
    Lines.SaveToFile(FileName);
  finally
    Lines.Free;
  end;
  Log(Format('%d contacts written to %s', [List.Count, FileName]));
end;

end.
