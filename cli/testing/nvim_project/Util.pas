unit Util;
interface
uses Shapes;
function Twice(N: Integer): Integer;
implementation
function Twice(N: Integer): Integer;
begin
  Result := 2 * N + Total;
end;
end.
