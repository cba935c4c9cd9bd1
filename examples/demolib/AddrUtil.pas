unit AddrUtil;

{ String helpers for names, phone numbers and addresses, shared by the
  office tools. Keep it free of forms. }

interface

uses SysUtils;

{ S trimmed, every run of blanks inside it turned into one space. }
function TrimAll(const S: string): string;
{ The digits of S, in order. }
function DigitsOnly(const S: string): string;
{ A phone number as typed, reduced to its digits and a leading "+". }
function NormalizePhone(const S: string): string;
{ A phone number for display: its digits in groups of four from the right,
  so 02079460000 shows as 020 7946 0000. }
function FormatPhone(const S: string): string;
{ S with its line breaks replaced by " / ", for one-line formats. }
function FlattenLines(const S: string): string;

implementation

function TrimAll(const S: string): string;
var
  I: Integer;
  InBlank: Boolean;
begin
  Result := '';
  InBlank := False;
  for I := 1 to Length(S) do
    if S[I] <= ' ' then
      InBlank := True
    else
    begin
      if InBlank and (Result <> '') then
        Result := Result + ' ';
      Result := Result + S[I];
      InBlank := False;
    end;
end;

function DigitsOnly(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    if S[I] in ['0'..'9'] then
      Result := Result + S[I];
end;

function NormalizePhone(const S: string): string;
var
  T: string;
begin
  T := Trim(S);
  if (T <> '') and (T[1] = '+') then
    Result := '+' + DigitsOnly(T)
  else
    Result := DigitsOnly(T);
end;

function FormatPhone(const S: string): string;
var
  Digits: string;
  I: Integer;
begin
  Digits := DigitsOnly(S);
  Result := '';
  I := Length(Digits);
  while I > 4 do
  begin
    Result := ' ' + Copy(Digits, I - 3, 4) + Result;
    Dec(I, 4);
  end;
  Result := Copy(Digits, 1, I) + Result;
  if (S <> '') and (S[1] = '+') then
    Result := '+' + Result;
end;

function FlattenLines(const S: string): string;
var
  T: string;
  I: Integer;
begin
  T := S;
  while (T <> '') and (T[Length(T)] in [#13, #10]) do
    SetLength(T, Length(T) - 1);
  Result := '';
  I := 1;
  while I <= Length(T) do
  begin
    if T[I] in [#13, #10] then
    begin
      Result := Result + ' / ';
      if (T[I] = #13) and (I < Length(T)) and (T[I + 1] = #10) then
        Inc(I);
    end
    else
      Result := Result + T[I];
    Inc(I);
  end;
end;

end.
