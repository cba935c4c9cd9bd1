unit CsvUtil;

{ Comma-separated values as spreadsheets write them: a field that holds a
  comma, a quote or a line break is quoted, and quotes inside it doubled. }

interface

uses Classes, SysUtils;

function QuoteCsvField(const S: string): string;
function JoinCsvFields(const Fields: array of string): string;
{ Replaces the contents of Fields by the fields of Line. }
procedure SplitCsvLine(const Line: string; Fields: TStrings);

implementation

function QuoteCsvField(const S: string): string;
var
  I: Integer;
begin
  if (Pos(',', S) = 0) and (Pos('"', S) = 0) and (Pos(#13, S) = 0) and
    (Pos(#10, S) = 0) then
  begin
    Result := S;
    Exit;
  end;
  Result := '"';
  for I := 1 to Length(S) do
  begin
    if S[I] = '"' then
      Result := Result + '"';
    Result := Result + S[I];
  end;
  Result := Result + '"';
end;

function JoinCsvFields(const Fields: array of string): string;
var
  I: Integer;
begin
  Result := '';
  for I := Low(Fields) to High(Fields) do
  begin
    if I > Low(Fields) then
      Result := Result + ',';
    Result := Result + QuoteCsvField(Fields[I]);
  end;
end;

procedure SplitCsvLine(const Line: string; Fields: TStrings);
var
  I: Integer;
  Field: string;
  Quoted: Boolean;
begin
  Fields.Clear;
  Field := '';
  Quoted := False;
  I := 1;
  while I <= Length(Line) do
  begin
    if Quoted then
    begin
      if Line[I] <> '"' then
        Field := Field + Line[I]
      else if (I < Length(Line)) and (Line[I + 1] = '"') then
      begin
        Field := Field + '"';
        Inc(I);
      end
      else
        Quoted := False;
    end
    else if Line[I] = '"' then
      Quoted := True
    else if Line[I] = ',' then
    begin
      Fields.Add(Field);
      Field := '';
    end
    else
      Field := Field + Line[I];
    Inc(I);
  end;
  Fields.Add(Field);
end;

end.
